/*
 * Turns command ids into QActions whose tool tip and status tip come from the string table, and
 * routes each trigger to a stored handler. add keeps every action with its handler in a map keyed
 * by id. update later recomputes enabled and checked state from a CommandContext, and never
 * enables an action whose handler is empty. commandRun is emitted only after a handler has
 * actually run, so listeners can refresh state from its result.
 */
#include "mainwindow/commandtable.h"

#include "core/text/messages.h"

namespace byzel {
namespace {

// The string table breaks long descriptions with "\r", as the tool tips show them.
QString fromPromptPart(std::string_view part) {
    QString text = QString::fromUtf8(part.data(), qsizetype(part.size()));
    // "\r\n" is replaced first so that it becomes one line break rather than two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

QString commandToolTip(Command id) {
    if (!hasString(promptMessageId(id)))
        return {};
    const CommandPrompt prompt = splitPrompt(stringText(promptMessageId(id)));
    const QString title = fromPromptPart(prompt.title);
    const QString description = fromPromptPart(prompt.description);
    // An empty description, or one identical to the title, gives the title alone.
    if (description.isEmpty() || description == title)
        return title;
    return title + QLatin1Char('\n') + description;
}

QString commandDescription(Command id) {
    if (!hasString(promptMessageId(id)))
        return {};
    const CommandPrompt prompt = splitPrompt(stringText(promptMessageId(id)));
    QString text = fromPromptPart(prompt.description.empty() ? prompt.title : prompt.description);
    // Line breaks are dropped without a space, since the status bar shows a single line.
    return text.replace(QLatin1Char('\n'), QString());
}

CommandTable::CommandTable(QObject* parent) : QObject(parent) {}

QAction* CommandTable::add(Command id, const QString& text, Handler handler) {
    auto* action = new QAction(text, this);
    action->setData(static_cast<int>(id));
    action->setToolTip(commandToolTip(id));
    action->setStatusTip(commandDescription(id));
    action->setEnabled(static_cast<bool>(handler));
    connect(action, &QAction::triggered, this, [this, id] {
        // The entry is looked up at trigger time rather than captured, so a later add with the
        // same id takes over; it is stored before add returns, so it exists by the time any
        // trigger can fire.
        const Entry& entry = m_entries.at(id);
        if (entry.handler) {
            entry.handler();
            emit commandRun(id);
        }
    });
    // Adding an id again replaces its entry; the earlier action stays a child of the table.
    m_entries[id] = {action, std::move(handler)};
    return action;
}

QAction* CommandTable::action(Command id) const {
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? nullptr : it->second.action;
}

bool CommandTable::hasHandler(Command id) const {
    const auto it = m_entries.find(id);
    return it != m_entries.end() && static_cast<bool>(it->second.handler);
}

void CommandTable::update(const CommandContext& context) {
    for (auto& [id, entry] : m_entries) {
        const CommandState state = commandState(id, context);
        // An action without a handler stays disabled whatever the rule says; checked state is
        // touched only on checkable actions.
        entry.action->setEnabled(state.enabled && entry.handler);
        if (entry.action->isCheckable())
            entry.action->setChecked(state.checked);
    }
}

void CommandTable::trigger(Command id) {
    // A disabled command does nothing, as a click on a greyed-out control would.
    if (QAction* a = action(id); a && a->isEnabled())
        a->trigger();
}

} // namespace byzel
