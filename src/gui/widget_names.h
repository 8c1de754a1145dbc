#pragma once
// Object names on widgets as they are made: tests and screenshots find the window's controls by
// these names.

#include <QString>

namespace owb {

template <class T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

template <class T>
T* Named(T* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

}  // namespace owb
