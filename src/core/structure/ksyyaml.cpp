/*
 * Reads a description's YAML in two passes so that no oversized tree is built. The parser's events
 * for the first document first go through Counter, which keeps written and alias-expanded totals,
 * nesting depth and entries per collection within KsyLimits, reports progress, and throws Stop to
 * end with a refusal or a cancellation. Only after that pass finishes does YAML::Load build the
 * tree. Parse errors in either pass become refusals naming the line.
 */
#include "core/structure/ksyyaml.h"

#include "core/text/thousands.h"

#include <yaml-cpp/eventhandler.h>

#include <sstream>
#include <unordered_map>
#include <vector>

namespace byzel {
namespace {

std::string count(std::size_t n) {
    return groupThousands(std::to_string(n));
}

// Whole mebibytes, rounded down: 4 << 20 bytes reads "4 MiB".
std::string mebibytes(std::size_t bytes) {
    return count(bytes >> 20) + " MiB";
}

// yaml-cpp counts lines from zero; the messages count from one.
std::string lineOf(const YAML::Mark& mark) {
    return std::to_string(mark.line + 1);
}

// Thrown by the counter to end the reading early.
struct Stop {
    std::variant<KsyRefusal, KsyCancelled> why;
};

[[noreturn]] void refuse(std::string english, std::string japanese) {
    throw Stop{KsyRefusal{{std::move(english), std::move(japanese)}}};
}

// Counts what the tree would hold, event by event, without building it: an alias adds what
// its anchor holds, as every walk over the tree would meet it there again.
class Counter final : public YAML::EventHandler {
public:
    Counter(std::size_t textSize, const KsyLimits& limits, const ProgressFn& progress)
        : m_textSize(textSize), m_limits(limits), m_progress(progress) {}

    void OnDocumentStart(const YAML::Mark&) override {}
    void OnDocumentEnd() override {}

    // A null is one node with no text, a scalar one node with its value's bytes.
    void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        node(mark, {1, 0}, anchor);
    }
    void OnScalar(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                  const std::string& value) override {
        node(mark, {1, value.size()}, anchor);
    }
    void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        const auto found = m_anchors.find(anchor);
        // An anchor is entered only once its node is complete, so an alias to an anchor still
        // open, inside the node it names, is not found here.
        if (found == m_anchors.end())
            refuse("line " + lineOf(mark) + ": an alias stands for a node that contains it",
                   lineOf(mark) + " 行目のエイリアスが、それ自身を含む要素を指しています");
        // The alias counts as one written node but adds its anchor's whole weight: with the anchor
        // on a list of three 2-byte scalars, weight {4, 6}, each alias adds 4 nodes and 6 bytes;
        // NullAnchor keeps it from registering an anchor again.
        node(mark, found->second, YAML::NullAnchor);
    }
    void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                         YAML::EmitterStyle::value) override {
        open(mark, anchor, false);
    }
    void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                    YAML::EmitterStyle::value) override {
        open(mark, anchor, true);
    }
    void OnSequenceEnd() override { close(); }
    void OnMapEnd() override { close(); }

private:
    // A node's size once every alias in it is expanded: nodes, and bytes of scalar text.
    struct Weight {
        std::size_t nodes = 0;
        std::size_t textBytes = 0;
    };
    // A list or map still open; weight starts at {1, 0} for the collection itself, and children
    // counts every child node, a map's keys and values apart.
    struct Collection {
        YAML::Mark mark;
        YAML::anchor_t anchor;
        bool isMap;
        Weight weight;
        std::size_t children = 0;
    };

    // One node as written, standing for weight once expanded.
    void node(const YAML::Mark& mark, Weight weight, YAML::anchor_t anchor) {
        // Written nodes count one per event, an alias too, so this bounds the text as it stands.
        if (++m_written > m_limits.nodes)
            refuse("the description has more than " + count(m_limits.nodes) + " YAML nodes",
                   "構造定義の YAML の要素が " + count(m_limits.nodes) + " 個を超えています");
        // Neither sum can overflow: each addend was itself within its bound when counted.
        m_expanded.nodes += weight.nodes;
        m_expanded.textBytes += weight.textBytes;
        if (m_expanded.nodes > m_limits.expandedNodes)
            refuse("line " + lineOf(mark) +
                       ": with its aliases expanded, the description has "
                       "more than " +
                       count(m_limits.expandedNodes) + " YAML nodes",
                   lineOf(mark) + " 行目までで、エイリアスを展開した構造定義の YAML の要素が " +
                       count(m_limits.expandedNodes) + " 個を超えます");
        if (m_expanded.textBytes > m_limits.expandedTextBytes)
            refuse("line " + lineOf(mark) +
                       ": with its aliases expanded, the description holds "
                       "more than " +
                       mebibytes(m_limits.expandedTextBytes) + " of text",
                   lineOf(mark) + " 行目までで、エイリアスを展開した構造定義の文字列が " +
                       mebibytes(m_limits.expandedTextBytes) + " を超えます");
        // The weight goes to the innermost open collection only; close passes it outward.
        if (!m_open.empty())
            enter(m_open.back(), weight);
        // Scalars, nulls and aliases are complete at once, so their anchor is recorded now.
        if (anchor != YAML::NullAnchor)
            m_anchors[anchor] = weight;
        // On every 4096th node the progress function, if there is one, gets the parser's position
        // out of the text's size; false from it cancels.
        if (++m_events % kEventsPerProgress == 0 && m_progress &&
            !m_progress(static_cast<std::int64_t>(mark.pos), static_cast<std::int64_t>(m_textSize)))
            throw Stop{KsyCancelled{}};
    }

    void enter(Collection& into, Weight weight) {
        into.weight.nodes += weight.nodes;
        into.weight.textBytes += weight.textBytes;
        // A map's entries come as key and value.
        const std::size_t entries = into.isMap ? (into.children + 2) / 2 : into.children + 1;
        ++into.children;
        if (entries > m_limits.entries)
            refuse("line " + lineOf(into.mark) + ": a " + (into.isMap ? "map" : "list") +
                       " of more than " + count(m_limits.entries) + " entries",
                   lineOf(into.mark) + " 行目の" + (into.isMap ? "マップ" : "リスト") +
                       "の要素が " + count(m_limits.entries) + " 個を超えています");
    }

    void open(const YAML::Mark& mark, YAML::anchor_t anchor, bool isMap) {
        // The collection is one written node, entered into its parent now; its anchor waits for
        // close, when its full weight is known.
        node(mark, {1, 0}, YAML::NullAnchor);
        // Checked before pushing, so at most nesting collections are open at once.
        if (static_cast<int>(m_open.size()) >= m_limits.nesting)
            refuse("line " + lineOf(mark) + ": lists and maps nest more than " +
                       std::to_string(m_limits.nesting) + " deep",
                   lineOf(mark) + " 行目で、リストとマップの入れ子が " +
                       std::to_string(m_limits.nesting) + " 段を超えています");
        m_open.push_back({mark, anchor, isMap, {1, 0}});
    }

    void close() {
        const Collection done = m_open.back();
        m_open.pop_back();
        // The collection itself was counted where it opened; what it holds is added now.
        Weight held = done.weight;
        // The parent got the collection's own {1, 0} at open: a list of two 3-byte scalars has
        // weight {3, 6}, and the parent now gets {2, 6}.
        --held.nodes;
        if (!m_open.empty()) {
            m_open.back().weight.nodes += held.nodes;
            m_open.back().weight.textBytes += held.textBytes;
        }
        // Only now can aliases use the anchor, with the weight of everything inside.
        if (done.anchor != YAML::NullAnchor)
            m_anchors[done.anchor] = done.weight;
    }

    static constexpr std::size_t kEventsPerProgress = 4096;

    std::size_t m_textSize;
    const KsyLimits& m_limits;
    const ProgressFn& m_progress;
    // Collections open now, innermost last.
    std::vector<Collection> m_open;
    // The anchors of nodes complete so far; an alias to any other one lies inside its node.
    std::unordered_map<YAML::anchor_t, Weight> m_anchors;
    std::size_t m_written = 0;
    std::size_t m_events = 0;
    // Totals over the whole document with aliases expanded, checked at each node.
    Weight m_expanded;
};

// A yaml-cpp error as a refusal with its message and line.
KsyRefusal notYaml(const YAML::Exception& e) {
    return {{"the description is not YAML (" + e.msg + ", line " + lineOf(e.mark) + ")",
             "構造定義を YAML として読めません (" + lineOf(e.mark) + " 行目: " + e.msg + ")"}};
}

} // namespace

std::variant<YAML::Node, KsyRefusal, KsyCancelled>
loadKsyYaml(std::string_view text, const KsyLimits& limits, const ProgressFn& progress) {
    // Refused before the text is copied or parsed.
    if (text.size() > limits.descriptionBytes)
        return KsyRefusal{{"the description is larger than " + mebibytes(limits.descriptionBytes),
                           "構造定義が " + mebibytes(limits.descriptionBytes) + " を超えています"}};
    // One copy serves both passes, the counting stream and YAML::Load.
    const std::string copy(text);
    try {
        // Only the first document is read, as YAML::Load reads it.
        std::istringstream stream(copy);
        YAML::Parser parser(stream);
        Counter counter(text.size(), limits, progress);
        // Only when this returns without throwing does the tree get built below.
        parser.HandleNextDocument(counter);
    } catch (const Stop& stop) {
        if (std::holds_alternative<KsyCancelled>(stop.why))
            return KsyCancelled{};
        return std::get<KsyRefusal>(stop.why);
    } catch (const YAML::Exception& e) {
        return notYaml(e);
    }
    try {
        return YAML::Load(copy);
    } catch (const YAML::Exception& e) {
        return notYaml(e);
    }
}

} // namespace byzel
