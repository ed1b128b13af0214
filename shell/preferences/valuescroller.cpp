/*
 * Keeps a scroll bar, a label and a stored value in step. Bar actions become ScrollRequests,
 * ScrollValue computes the result, and SetValue writes it to all three.
 */
#include "shell/preferences/valuescroller.h"

#include <QLabel>
#include <QScrollBar>

namespace kelmar {

ValueScroller::ValueScroller(QScrollBar* bar, QLabel* label, const ScrollRange& range, QObject* parent)
    : QObject(parent), m_bar(bar), m_label(label), m_range(range)
{
    m_bar->setRange(range.minimum, range.maximum);
    m_bar->setSingleStep(range.line);
    m_bar->setPageStep(range.page);
    connect(m_bar, &QScrollBar::actionTriggered, this, &ValueScroller::OnAction);
}

void ValueScroller::SetValue(int value)
{
    // The member is set before the bar because moving the slider can emit actionTriggered and
    // re-enter OnAction, which then arrives at this same value.
    m_value = std::clamp(value, m_range.minimum, m_range.maximum);
    m_bar->setSliderPosition(m_value);
    m_bar->setValue(m_value);
    m_label->setText(QString::number(m_value));
}

void ValueScroller::Request(ScrollRequest request, int thumb)
{
    SetValue(ScrollValue(m_value, request, thumb, m_range));
}

void ValueScroller::OnAction(int action)
{
    // The up arrow raises the value although the thumb then moves down: position equals value.
    ScrollRequest request = ScrollRequest::Other;
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            request = ScrollRequest::LineUp;
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            request = ScrollRequest::LineDown;
            break;
        case QAbstractSlider::SliderPageStepSub:
            request = ScrollRequest::PageUp;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            request = ScrollRequest::PageDown;
            break;
        case QAbstractSlider::SliderMove:
            request = ScrollRequest::ThumbTrack;
            break;
        default:
            return;
    }
    // Qt has already moved the slider position but not yet the value. From 5, the up arrow puts
    // the position at 4, and SetValue replaces it with 6.
    Request(request, m_bar->sliderPosition());
}

}  // namespace kelmar
