#include "view/ui/BackgroundRead.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <memory>

namespace {

// Holds back the user's input to one window (its menus and controls included) while installed;
// other windows, such as the progress box, still get theirs.
class InputBlocker : public QObject {
 public:
  explicit InputBlocker(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
  ~InputBlocker() override { qApp->removeEventFilter(this); }

  bool eventFilter(QObject* target, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::Drop:
      case QEvent::Close:
        break;
      default:
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(target);
    if (widget == nullptr || widget->window() != window_) return false;
    event->ignore();
    return true;
  }

 private:
  QWidget* window_;
};

}  // namespace

void WaitInBackground(QWidget* window, const QString& label, QThread& thread,
                      const std::atomic<int>& progress, std::atomic<bool>& cancel, int boxDelay) {
  QEventLoop loop;
  QObject::connect(&thread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
  const InputBlocker blocker(window);
  // Made only when needed: a box that comes and goes would move the focus for nothing.
  std::unique_ptr<QProgressDialog> box;
  QTimer showBox;
  showBox.setSingleShot(true);
  QObject::connect(&showBox, &QTimer::timeout, [&] {
    box = std::make_unique<QProgressDialog>(label, "Cancel", 0, 1000, window);
    box->setWindowTitle(QApplication::applicationName());
    box->setAutoClose(false);
    box->setAutoReset(false);
    box->setWindowModality(Qt::NonModal);  // the blocker holds the window; the box spins nothing
    QObject::connect(box.get(), &QProgressDialog::canceled, [&cancel] { cancel = true; });
    box->setValue(progress);
    box->show();
  });
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    if (box) box->setValue(progress);
  });
  if (!thread.isRunning() && !thread.isFinished()) thread.start();
  showBox.start(boxDelay);
  tick.start(50);
  // A thread that ended before the connection was made never says so.
  if (!thread.isFinished()) loop.exec();
  thread.wait();
}

void RunInBackground(QWidget* window, const QString& label,
                     const std::function<void(const std::atomic<bool>& cancel,
                                              const BackgroundProgress& progress)>& work,
                     int boxDelay) {
  std::atomic<bool> cancel = false;
  std::atomic<int> progress = 0;  // thousandths, as the box shows them
  const BackgroundProgress report = [&progress](int done, int total) {
    progress = static_cast<int>(1000LL * done / std::max(total, 1));
  };
  std::exception_ptr failure;
  const std::unique_ptr<QThread> thread(QThread::create([&] {
    try {
      work(cancel, report);
    } catch (...) {
      failure = std::current_exception();
    }
  }));
  WaitInBackground(window, label, *thread, progress, cancel, boxDelay);
  if (failure) std::rethrow_exception(failure);
}
