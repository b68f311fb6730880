#include "app/forms/accessibility.h"

#include "app/forms/controls.h"
#include "app/forms/form.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace tintmeter::forms {

namespace {

bool isLabelOrPicture(const QObject* control) {
    return qobject_cast<const QLabel*>(control) != nullptr ||
           qobject_cast<const TImage*>(control) != nullptr;
}

// Siblings stack in the order they were made, and a control with a window of its own (a button,
// the grid) paints the whole of its rectangle over whatever lies beneath: a label or a picture
// lying wholly under a later one is never seen, whatever it holds, and a screen reader is not
// told of it either. Worked out each time it is asked, so a control that comes out from under
// another (the one above hidden or moved away) is told of again.
bool liesUnderLaterControl(const QWidget& control) {
    const QWidget* parent = control.parentWidget();
    if (parent == nullptr || control.isWindow() || !isLabelOrPicture(&control)) {
        return false;
    }
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(&control) + 1; i < siblings.size(); ++i) {
        const auto* above = qobject_cast<const QWidget*>(siblings[i]);
        if (above != nullptr && !above->isWindow() && !isLabelOrPicture(above) &&
            above->isVisibleTo(parent) && above->geometry().contains(control.geometry())) {
            return true;
        }
    }
    return false;
}

// A label or a picture control: what it says, unless it lies under another control.
class ControlAccessible : public QAccessibleWidget {
public:
    ControlAccessible(QWidget* control, QAccessible::Role role)
        : QAccessibleWidget(control, role) {}

    QString text(QAccessible::Text t) const override {
        if (liesUnderLaterControl(*widget())) {
            return {};
        }
        const auto* label = qobject_cast<const QLabel*>(widget());
        if (t == QAccessible::Name && label != nullptr && label->accessibleName().isEmpty()) {
            return label->text();
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (liesUnderLaterControl(*widget())) {
            state.invisible = true;
        }
        return state;
    }
};

// A form's client area, holding its controls: its children are the controls that can be seen or
// reached, in the order they were made.
class ClientAccessible : public QAccessibleWidget {
public:
    explicit ClientAccessible(QWidget* client) : QAccessibleWidget(client, QAccessible::Client) {}

    int childCount() const override { return static_cast<int>(uncoveredControls().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> controls = uncoveredControls();
        return index >= 0 && index < controls.size()
                   ? QAccessible::queryAccessibleInterface(controls[index])
                   : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr || child->object() == nullptr || !child->object()->isWidgetType()) {
            return -1;
        }
        return static_cast<int>(
            uncoveredControls().indexOf(static_cast<QWidget*>(child->object())));
    }

private:
    QList<QWidget*> uncoveredControls() const {
        QList<QWidget*> controls;
        for (QObject* object : widget()->children()) {
            auto* control = qobject_cast<QWidget*>(object);
            if (control != nullptr && !control->isWindow() && !liesUnderLaterControl(*control)) {
                controls.append(control);
            }
        }
        return controls;
    }
};

bool isClientArea(const QWidget& widget) {
    const auto* form = qobject_cast<const TForm*>(widget.window());
    return form != nullptr && form->client() == &widget;
}

// Qt asks each factory in turn with the name of every class of the object, most derived first.
QAccessibleInterface* interfaceFor(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    const auto is = [&className](const QMetaObject& meta) {
        return className == QLatin1StringView(meta.className());
    };
    if (is(TForm::staticMetaObject)) {
        return new QAccessibleWidget(widget, QAccessible::Window);
    }
    if (is(TImage::staticMetaObject)) {
        return new ControlAccessible(widget, QAccessible::Graphic);
    }
    if (is(TLabel::staticMetaObject)) {
        return new ControlAccessible(widget, QAccessible::StaticText);
    }
    if (is(QWidget::staticMetaObject) && isClientArea(*widget)) {
        return new ClientAccessible(widget);
    }
    return nullptr;
}

} // namespace

void installAccessibleInterfaces() {
    static const bool installed = [] {
        QAccessible::installFactory(&interfaceFor);
        return true;
    }();
    (void)installed;
}

} // namespace tintmeter::forms
