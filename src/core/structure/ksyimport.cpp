#include "core/structure/ksyimport.h"

#include "core/dumpfile/bytesource.h"
#include "core/structure/ksyfieldplacer.h"
#include "core/structure/ksykeys.h"

namespace byzel {

std::variant<KsyLaying, KsyRefusal, KsyCancelled>
layKsyDescription(std::string_view description, const ByteSource& source, Offset at,
                  const KsyLayOptions& options, const ProgressFn& progress) {
    // Reading the YAML can be stopped too; how far it came is not told, as what the progress
    // tells is how far through the file the fields reach.
    ProgressFn reading;
    if (progress)
        reading = [&](std::int64_t, std::int64_t) { return progress(0, 0); };
    auto loaded = loadKsyYaml(description, options.limits, reading);
    if (auto* refusal = std::get_if<KsyRefusal>(&loaded))
        return std::move(*refusal);
    if (std::holds_alternative<KsyCancelled>(loaded))
        return KsyCancelled{};
    const YAML::Node& root = std::get<YAML::Node>(loaded);
    KsyKeys keys;
    if (!root.IsMap())
        return KsyRefusal{{"the description is not a Kaitai Struct description (a YAML map)",
                           "Kaitai Struct の構造定義 (YAML のマップ) ではありません"}};
    if (!keys.get(root, "seq").IsSequence())
        return KsyRefusal{{"the description has no top-level seq to lay",
                           "構造定義の最上位に、配置する seq がありません"}};
    if (at < 0 || at >= source.size())
        return KsyRefusal{{"offset " + std::to_string(at) + " lies past the end of the file (" +
                               std::to_string(source.size()) + " bytes)",
                           "オフセットがファイルの終わりを超えています"}};
    KsyLaying laying;
    KsyFieldPlacer layer(source, laying, keys, options, progress);
    try {
        if (!layer.layDescription(root, at))
            return KsyCancelled{};
    } catch (const YAML::Exception& e) {
        // Keys of the wrong shape deep inside; what was laid before stays.
        laying.notes.push_back({"the description could not be read further (" + e.msg + ")",
                                "構造定義をそれ以上読めませんでした (" + e.msg + ")"});
    }
    return laying;
}

} // namespace byzel
