#include "widgets/AskInteger.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// a * b / c rounded to the nearest whole number.
int Scaled(int a, int b, int c) { return int(std::lround(double(a) * b / c)); }

// A number box that takes typed digits. A number typed outside the range (one that is still
// being typed, such as 2 where the least is 10) becomes the nearest end of the range when the
// text is taken, instead of being dropped for the value shown before.
class IntegerBox : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;

 protected:
  void fixup(QString& input) const override {
    QSpinBox::fixup(input);
    bool isNumber = false;
    const qlonglong typed = locale().toLongLong(input.trimmed(), &isNumber);
    if (isNumber) input = textFromValue(int(std::clamp<qlonglong>(typed, minimum(), maximum())));
  }
};

}  // namespace

QSize AverageCharExtent(const QFontMetrics& metrics) {
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  return {metrics.horizontalAdvance(letters) / 52, metrics.height()};
}

bool AskInteger(QWidget* parent, const QString& caption, const QString& prompt, int& value,
                int minimum, int maximum, int step) {
  const QPointer<QWidget> active = QApplication::activeWindow();
  QDialog form(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  form.setWindowTitle(caption);
  form.setAccessibleName(caption);
  const QSize unit = AverageCharExtent(QFontMetrics(form.font()));
  const int ux = std::max(unit.width(), 1), uy = std::max(unit.height(), 1);

  auto* label = new QLabel(prompt, &form);
  label->setWordWrap(true);
  const int left = Scaled(8, ux, 4);
  const int width = Scaled(164, ux, 4);
  label->setFixedWidth(width);
  label->adjustSize();
  label->move(left, Scaled(8, uy, 8));

  // Typed digits, the arrows, the Up/Down and Page Up/Down keys all change the value; the box
  // refuses digits that could only lead further out of the range.
  auto* box = new IntegerBox(&form);
  QLineEdit* edit = box->findChild<QLineEdit*>();
  box->setRange(minimum, maximum);
  box->setSingleStep(std::max(step, 1));
  box->setValue(std::clamp(value, minimum, maximum));
  edit->setMaxLength(255);
  box->setAccessibleName(prompt);
  label->setBuddy(box);
  box->setGeometry(left, label->y() + label->height() + 5, width, box->sizeHint().height());
  box->selectAll();

  const int buttonTop = box->y() + box->height() + 15;
  const QSize buttonSize(Scaled(50, ux, 4), std::max(Scaled(14, uy, 8), 1));
  auto* ok = new QPushButton(QStringLiteral("OK"), &form);
  ok->setDefault(true);
  ok->setGeometry(QRect(QPoint(Scaled(38, ux, 4), buttonTop), buttonSize));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), &form);
  cancel->setGeometry(QRect(QPoint(Scaled(92, ux, 4), buttonTop), buttonSize));
  QObject::connect(ok, &QPushButton::clicked, &form, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);
  form.setFixedSize(Scaled(180, ux, 4), cancel->y() + cancel->height() + 13);
  if (const QScreen* screen = form.screen())
    form.move(screen->availableGeometry().center() - form.rect().center());
  box->setFocus();

  const bool confirmed = form.exec() == QDialog::Accepted;
  if (confirmed) {
    // OK may be clicked while the typed text is not yet a value of the range: it is taken as
    // it would be on leaving the box.
    box->interpretText();
    value = static_cast<std::int16_t>(box->value());
  }
  if (active) active->activateWindow();
  return confirmed;
}
