#pragma once

// Lets tests that draw skip, rather than crash, where no OpenGL 3.3 core context can be made
// (no display: the Qt test environment then runs on the offscreen platform).
#include <gtest/gtest.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

// True when an OpenGL 3.3 core context can be made current here; false without a display or
// without such a driver. Needs the test program's QApplication; worked out once per program.
inline bool OpenGlAvailable() {
  static const bool available = [] {
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    QOpenGLContext context;
    context.setFormat(format);
    if (!context.create()) return false;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface)) return false;
    context.doneCurrent();
    return context.format().version() >= qMakePair(3, 3);
  }();
  return available;
}

// First statement of a test that needs OpenGL: skips it with "run under xvfb-run" otherwise.
#define RIGMORA_SKIP_WITHOUT_OPENGL() \
  if (!OpenGlAvailable()) GTEST_SKIP() << "run under xvfb-run"
