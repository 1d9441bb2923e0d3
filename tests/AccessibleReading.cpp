/*
 * Reads names and roles through Qt's accessibility interfaces and logs name changes in one list
 * that the whole process shares. Qt's update handler is a plain function with no object of its
 * own, so it appends to that list. AnnouncedNames empties the list at both ends of its life, and
 * For picks out one object's entries. Two recorders alive at once would share, and clear, the same
 * log.
 */
#include "AccessibleReading.h"

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QAccessibleInterface>
#include <utility>

namespace {

std::vector<std::pair<QObject*, std::string>>& Announced() {
    static std::vector<std::pair<QObject*, std::string>> announced;
    return announced;
}

void RecordNameChange(QAccessibleEvent* event) {
    if (event->type() != QAccessible::NameChanged) return;
    QAccessibleInterface* iface = event->accessibleInterface();
    // The name is read while the event is delivered, so the log holds each name as it stood then.
    // The object pointer is only compared later, not followed.
    Announced().emplace_back(event->object(),
                             iface ? iface->text(QAccessible::Name).toStdString() : "");
}

// Qt hands out accessibility events only while a screen reader is there; this stands in for
// one on every platform, the offscreen one too.
void SetAccessibilityActive(bool active) {
    if (QPlatformAccessibility* platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility()) {
        platform->setActive(active);
    }
}

}  // namespace

std::string AccessibleName(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name).toStdString() : "";
}

QAccessible::Role AccessibleRole(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->role() : QAccessible::NoRole;
}

std::vector<std::string> AccessibleChildNames(QObject* object) {
    std::vector<std::string> names;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    if (!iface) return names;
    for (int k = 0; k < iface->childCount(); ++k) {
        QAccessibleInterface* child = iface->child(k);
        // A child without an interface still gets an empty entry, so positions in the result match
        // the child indices.
        names.push_back(child ? child->text(QAccessible::Name).toStdString() : "");
    }
    return names;
}

AnnouncedNames::AnnouncedNames() : previous_(QAccessible::installUpdateHandler(&RecordNameChange)) {
    Announced().clear();
    SetAccessibilityActive(true);
}

AnnouncedNames::~AnnouncedNames() {
    SetAccessibilityActive(false);
    // Puts back the handler that the constructor replaced.
    QAccessible::installUpdateHandler(previous_);
    Announced().clear();
}

std::vector<std::string> AnnouncedNames::For(QObject* object) const {
    std::vector<std::string> names;
    for (const auto& [source, name] : Announced()) {
        if (source == object) names.push_back(name);
    }
    return names;
}
