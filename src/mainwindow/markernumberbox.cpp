/*
 * A spin box that keeps its number as plain text in its line edit instead of a numeric value. Spin
 * steps parse that text, move it by the step count, clamp it into 0 .. kMaximum and write it back.
 * Every spin step and every Enter emits numberEntered, so the frame can read text() and limit it
 * to the markers there are.
 */
#include "mainwindow/markernumberbox.h"

#include "core/viewmodel/commandstate.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>

namespace byzel {

MarkerNumberBox::MarkerNumberBox(QWidget* parent) : QAbstractSpinBox(parent) {
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
    setAccelerated(true);
}

QString MarkerNumberBox::text() const {
    return lineEdit()->text();
}

void MarkerNumberBox::setText(const QString& text) {
    lineEdit()->setText(text);
}

// Worked example: text "4999" stepped up by 3 gives 5002, which is clamped to 5000. The signal
// follows even when clamping left the text unchanged.
void MarkerNumberBox::stepBy(int steps) {
    const long long n = markerNumberOf(text().toStdString()) + static_cast<long long>(steps);
    setText(QString::number(std::clamp<long long>(n, 0, kMaximum)));
    emit numberEntered();
}

QValidator::State MarkerNumberBox::validate(QString& input, int& /*pos*/) const {
    // A sign and up to six digits: enough for every marker number and for mistakes the frame
    // then corrects.
    static const QRegularExpression acceptable(QStringLiteral("^-?\\d{0,6}$"));
    // An empty edit and a lone "-" also match. Anything else is refused outright, and the previous
    // value comes back under CorrectToPreviousValue.
    return acceptable.match(input).hasMatch() ? QValidator::Acceptable : QValidator::Invalid;
}

QSize MarkerNumberBox::sizeHint() const {
    QSize size = QAbstractSpinBox::sizeHint();
    size.setWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 28);
    return size;
}

QAbstractSpinBox::StepEnabled MarkerNumberBox::stepEnabled() const {
    // A read-only box disables both arrows and the step keys.
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

void MarkerNumberBox::keyPressEvent(QKeyEvent* event) {
    // Enter is consumed here so the base class never handles it, and each press reports the number
    // once.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit numberEntered();
        event->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

} // namespace byzel
