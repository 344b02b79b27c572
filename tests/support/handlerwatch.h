#pragma once

#include <QApplication>

#include <algorithm>
#include <vector>

namespace byzel::testing {

// An application that notices a watched object being destroyed while one of its own event
// handlers still runs: what a nested event loop that delivers a deferred deletion does to a
// context menu whose chosen item started long work. Qt goes on in the freed object afterwards.
class HandlerWatchApplication : public QApplication {
public:
    using QApplication::QApplication;

    static HandlerWatchApplication& instance() {
        return *static_cast<HandlerWatchApplication*>(QCoreApplication::instance());
    }

    bool notify(QObject* receiver, QEvent* event) override {
        // A deferred deletion is the one event whose handler is meant to destroy its object.
        if (event->type() == QEvent::DeferredDelete)
            return QApplication::notify(receiver, event);
        m_handling.push_back(receiver);
        const bool handled = QApplication::notify(receiver, event);
        m_handling.pop_back();
        return handled;
    }

    void watch(QObject* object) {
        connect(object, &QObject::destroyed, this, [this](QObject* gone) {
            if (std::find(m_handling.begin(), m_handling.end(), gone) != m_handling.end())
                ++m_destroyedInHandler;
        });
    }
    // How many watched objects were destroyed inside a handler of their own.
    [[nodiscard]] int destroyedInHandler() const { return m_destroyedInHandler; }

private:
    std::vector<QObject*> m_handling;
    int m_destroyedInHandler = 0;
};

} // namespace byzel::testing
