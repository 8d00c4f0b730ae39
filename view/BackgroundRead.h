#pragma once

#include <QString>
#include <atomic>
#include <functional>

class QWidget;

// Runs work on a thread of its own while the window keeps painting, and returns once it has
// ended, passing on what it threw. Until then the window takes no input; when the work takes
// longer than boxDelay milliseconds a progress box shows progress (thousandths) and offers
// Cancel, which sets cancel for the work to notice.
void RunInBackground(QWidget* window, const QString& label, const std::atomic<int>& progress,
                     std::atomic<bool>& cancel, const std::function<void()>& work,
                     int boxDelay = 500);
