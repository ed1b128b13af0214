#include "host/docview.h"

#include <algorithm>

namespace host {

Document::~Document()
{
    for (View* view : m_views) view->m_document = nullptr;
}

void Document::AddView(View* view)
{
    if (view == nullptr || view->m_document == this) return;
    if (view->m_document != nullptr) view->m_document->RemoveView(view);
    m_views.push_back(view);
    view->m_document = this;
}

void Document::RemoveView(View* view)
{
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end()) return;
    m_views.erase(it);
    view->m_document = nullptr;
}

void Document::UpdateAllViews(View* sender, int hint, void* extra)
{
    // A view may close itself or others while handling the hint: walk a snapshot and skip views
    // that have left in the meantime.
    const std::vector<View*> snapshot = m_views;
    for (View* view : snapshot) {
        if (view == sender) continue;
        if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) continue;
        view->OnUpdate(sender, hint, extra);
    }
}

View::~View()
{
    if (m_document != nullptr) m_document->RemoveView(this);
}

}  // namespace host
