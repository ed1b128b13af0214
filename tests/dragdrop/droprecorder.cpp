// Another program for trying drags under X: a window that records every text/uri-list dropped
// on it (one line per URL with the size of the local file behind it, and whether it existed at
// the drop) into the file named first, and offers the files named after it as a drag when the
// button is pressed in it. Not a test; tests/qa/dragdrop.sh drives it.

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextStream>
#include <QUrl>
#include <QWidget>

namespace {

class Recorder : public QWidget {
public:
    Recorder(QString log, QStringList offered) : m_log(std::move(log)), m_offered(std::move(offered))
    {
        setAcceptDrops(true);
        // Stays visible when the window a drag starts in is raised by the press.
        setWindowFlag(Qt::WindowStaysOnTopHint);
        setWindowTitle("Drop Recorder");
        resize(400, 300);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->mimeData()->hasUrls()) event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        if (event->mimeData()->hasUrls()) event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        QFile file(m_log);
        if (!file.open(QIODevice::Append | QIODevice::Text)) return;
        QTextStream out(&file);
        const QMimeData* data = event->mimeData();
        if (qEnvironmentVariableIsSet("DROPRECORDER_FORMATS"))
            for (const QString& format : data->formats())
                out << "# " << format << ' ' << data->data(format).size() << '\n';
        for (const QUrl& url : event->mimeData()->urls()) {
            const QFileInfo info(url.toLocalFile());
            out << url.toString() << '\t'
                << (info.exists() ? (info.isDir() ? "dir" : QString::number(info.size())) : "missing") << '\n';
        }
        event->acceptProposedAction();
    }
    void mousePressEvent(QMouseEvent*) override
    {
        if (m_offered.isEmpty()) return;
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : m_offered) urls.push_back(QUrl::fromLocalFile(path));
        data->setUrls(urls);
        // On the heap: under X the receiver reads the data after exec returned, and Qt deletes
        // the drag once it has.
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    }

private:
    QString m_log;
    QStringList m_offered;
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) return 2;
    Recorder window(args[1], args.mid(2));
    window.show();
    return app.exec();
}
