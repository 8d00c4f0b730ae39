#pragma once

#include <QSize>
#include <QString>

class QFontMetrics;
class QWidget;

// Average width of the 52 letters A-Z and a-z in the font (remainder dropped) and the font's
// text height, in pixels: the unit the integer prompt is laid out in.
QSize AverageCharExtent(const QFontMetrics& metrics);

// The modal integer prompt: the prompt text over a number box, with OK and Cancel. Typed digits
// set the value; the up-down arrows (and the Up/Down keys) move it by step. The value never
// leaves minimum..maximum: the start value is limited to the range, and a number typed outside
// it becomes the nearest end of the range. On OK value becomes the chosen number, taken as a
// signed 16-bit number, and the result is true; otherwise value stays. The window active before
// is made active again however the prompt closes.
bool AskInteger(QWidget* parent, const QString& caption, const QString& prompt, int& value,
                int minimum, int maximum, int step);
