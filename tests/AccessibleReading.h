#pragma once

#include <QAccessible>
#include <string>
#include <vector>

class QObject;

// What a screen reader is told of an object through Qt's accessibility interfaces, in UTF-8.
std::string AccessibleName(QObject* object);
QAccessible::Role AccessibleRole(QObject* object);
// The names of the object's accessible children, in their order.
std::vector<std::string> AccessibleChildNames(QObject* object);

// Turns accessibility on, as a screen reader does, and records every name change announced
// while it lives.
class AnnouncedNames {
  public:
    AnnouncedNames();
    ~AnnouncedNames();
    AnnouncedNames(const AnnouncedNames&) = delete;
    AnnouncedNames& operator=(const AnnouncedNames&) = delete;

    // The names announced for the object, in order.
    std::vector<std::string> For(QObject* object) const;

  private:
    QAccessible::UpdateHandler previous_;
};
