#pragma once

#include <QString>
#include <atomic>
#include <functional>

class QWidget;

class QThread;

// Waits for thread (started, or started here) to end while the window keeps painting. Until then
// the window takes no input; when the wait takes longer than boxDelay milliseconds a progress box
// shows progress (thousandths) and offers Cancel, which sets cancel for the work to notice.
void WaitInBackground(QWidget* window, const QString& label, QThread& thread,
                      const std::atomic<int>& progress, std::atomic<bool>& cancel,
                      int boxDelay = 500);

// Reports how far a piece of background work is: done steps of total.
using BackgroundProgress = std::function<void(int done, int total)>;

// Runs work on a thread of its own and waits for it as WaitInBackground does. work is handed the
// cancel flag the box's Cancel sets and a progress report the box shows. Rethrows what work
// threw, EReadCancelled included.
void RunInBackground(QWidget* window, const QString& label,
                     const std::function<void(const std::atomic<bool>& cancel,
                                              const BackgroundProgress& progress)>& work,
                     int boxDelay = 500);
