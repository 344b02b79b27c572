#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace byzel::testing {

// An object whose handler for Choose first closes it, asking deeper in that same handler to be
// deleted, then runs a command: what a context menu does when one of its items is chosen.
class ClosingObject : public QObject {
public:
    static constexpr auto Close = QEvent::User;
    static constexpr auto Choose = QEvent::Type(QEvent::User + 1);

    ClosingObject(std::function<void()> command, bool& survived)
        : m_command(std::move(command)), m_survived(survived) {}

protected:
    bool event(QEvent* event) override {
        if (event->type() == Close) {
            deleteLater();
            return true;
        }
        if (event->type() != Choose)
            return QObject::event(event);
        QEvent close(Close);
        QCoreApplication::sendEvent(this, &close);
        // Nothing of this object may be touched once the command has run.
        const QPointer<QObject> self(this);
        bool& survived = m_survived;
        const std::function<void()> command = m_command;
        command();
        survived = !self.isNull();
        return true;
    }

private:
    std::function<void()> m_command;
    bool& m_survived;
};

// Runs command in a ClosingObject's handler, from inside an event loop as in the program.
// Returns whether the object was still there when command returned; it goes once its handler
// has returned.
inline bool objectSurvivesCommandInItsHandler(const std::function<void()>& command) {
    bool survived = false;
    const QPointer<QObject> object = new ClosingObject(command, survived);
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        QEvent choose(ClosingObject::Choose);
        QCoreApplication::sendEvent(object, &choose);
        loop.quit();
    });
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return survived;
}

} // namespace byzel::testing
