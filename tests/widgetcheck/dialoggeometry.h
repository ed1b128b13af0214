#pragma once
// Offscreen checks of a dialog's layout: every visible control lies inside its parent and the
// dialog, no two controls overlap, and each control is large enough for its text. Run at the
// default font and at one and a half times its size (FontScale).

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <string>
#include <vector>

namespace kelmar::testing {

// Sets the application font to factor times its size while it lives; dialogs made meanwhile lay
// themselves out with it.
class FontScale {
public:
    explicit FontScale(double factor) : m_saved(QApplication::font())
    {
        QFont font = m_saved;
        font.setPointSizeF(m_saved.pointSizeF() * factor);
        QApplication::setFont(font);
    }
    ~FontScale() { QApplication::setFont(m_saved); }
    FontScale(const FontScale&) = delete;
    FontScale& operator=(const FontScale&) = delete;

private:
    QFont m_saved;
};

namespace detail {

inline bool IsControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
           qobject_cast<const QGroupBox*>(w) || qobject_cast<const QProgressBar*>(w);
}

inline std::string NameOf(const QWidget* w)
{
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text().left(30);
    else if (auto* g = qobject_cast<const QGroupBox*>(w))
        text = g->title();
    return std::string(w->metaObject()->className()) + " '" + text.toStdString() + "' " + w->objectName().toStdString();
}

// Visible controls below w; the insides of a control (a combo box's edit, a list's scroll bars)
// are its own, but a group box's controls are gathered too.
inline void Gather(QWidget* w, std::vector<QWidget*>& out)
{
    for (QObject* child : w->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr || !widget->isVisible() || widget->isWindow()) continue;
        if (IsControl(widget)) {
            out.push_back(widget);
            if (qobject_cast<QGroupBox*>(widget) != nullptr) Gather(widget, out);
        } else {
            Gather(widget, out);
        }
    }
}

inline QString PlainText(QString text)
{
    text.remove(QLatin1Char('&'));
    return text;
}

// Why the control cannot show all of its text, or "".
inline std::string TextFault(QWidget* w)
{
    const QFontMetrics metrics(w->font());
    const QSize size = w->size();
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->text().isEmpty() || !label->pixmap().isNull()) return {};
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(size.width());
            return needed > size.height() ? "wrapped text needs " + std::to_string(needed) + " px high, has " +
                                                std::to_string(size.height())
                                          : std::string();
        }
        const QSize needed = label->minimumSizeHint();
        if (needed.width() > size.width() || needed.height() > size.height())
            return "text needs " + std::to_string(needed.width()) + "x" + std::to_string(needed.height()) + ", has " +
                   std::to_string(size.width()) + "x" + std::to_string(size.height());
        return {};
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (button->text().isEmpty()) return {};
        int needed = metrics.horizontalAdvance(PlainText(button->text()));
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            needed = button->sizeHint().width();
        } else {
            needed += 2 * w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w) / 2 + 4;
        }
        if (needed > size.width() || metrics.height() > size.height())
            return "text needs " + std::to_string(needed) + " px wide, has " + std::to_string(size.width()) + "x" +
                   std::to_string(size.height());
        return {};
    }
    if (auto* group = qobject_cast<QGroupBox*>(w)) {
        const int needed = metrics.horizontalAdvance(PlainText(group->title())) + 16;
        return needed > size.width() ? "title needs " + std::to_string(needed) + " px" : std::string();
    }
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)) {
        const int needed = metrics.height() + 2;
        return needed > size.height() ? "text needs " + std::to_string(needed) + " px high" : std::string();
    }
    return {};
}

}  // namespace detail

// Shows the dialog (offscreen), lays it out and returns one line per fault; empty when it is sound.
inline std::vector<std::string> LayoutFaults(QWidget& dialog)
{
    dialog.show();
    QApplication::processEvents();
    std::vector<QWidget*> controls;
    detail::Gather(&dialog, controls);
    std::vector<std::string> faults;
    const QRect inside = dialog.rect();
    for (QWidget* w : controls) {
        const QRect rect(w->mapTo(&dialog, QPoint(0, 0)), w->size());
        if (!inside.contains(rect))
            faults.push_back(detail::NameOf(w) + " reaches outside the dialog");
        else if (w->parentWidget() != &dialog && !w->parentWidget()->rect().contains(w->geometry()))
            faults.push_back(detail::NameOf(w) + " reaches outside its parent");
        if (const std::string why = detail::TextFault(w); !why.empty())
            faults.push_back(detail::NameOf(w) + ": " + why);
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            QWidget* a = controls[i];
            QWidget* b = controls[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a)) continue;
            const QRect ra(a->mapTo(&dialog, QPoint(0, 0)), a->size());
            const QRect rb(b->mapTo(&dialog, QPoint(0, 0)), b->size());
            if (ra.intersects(rb)) faults.push_back(detail::NameOf(a) + " overlaps " + detail::NameOf(b));
        }
    }
    dialog.hide();
    return faults;
}

}  // namespace kelmar::testing
