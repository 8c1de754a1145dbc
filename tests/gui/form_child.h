#pragma once
// Finding a form's control by its object name in tests; a missing control fails the test.

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

namespace owb::test {

template <typename W>
W* Child(QWidget& form, const char* name) {
  W* w = form.findChild<W*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

}  // namespace owb::test
