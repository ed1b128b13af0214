#pragma once
// The small document/view base: a document keeps its views and sends them update hints.
//
// Neither side owns the other. A view removes itself from its document when destroyed; a
// document that is destroyed first detaches its views.

#include <vector>

namespace host {

class View;

class Document {
public:
    Document() = default;
    virtual ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Adds a view (moved from its previous document, if any); adding it twice does nothing.
    void AddView(View* view);
    void RemoveView(View* view);
    const std::vector<View*>& Views() const { return m_views; }

    // Calls OnUpdate of every view except sender, in the order they were added. A view removed
    // during the round is not called afterwards.
    void UpdateAllViews(View* sender, int hint, void* extra = nullptr);

private:
    std::vector<View*> m_views;
};

class View {
public:
    View() = default;
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    Document* GetDocument() const { return m_document; }

    virtual void OnUpdate(View* sender, int hint, void* extra) = 0;

private:
    friend class Document;
    Document* m_document = nullptr;
};

}  // namespace host
