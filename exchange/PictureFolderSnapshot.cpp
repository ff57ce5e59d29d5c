/*
 * Records the names in the picture folder at construction, then lists the folder again in
 * removeAdded and deletes the names not recorded. Only names are compared, so a file rewritten
 * under its old name stays.
 */
#include "exchange/PictureFolderSnapshot.h"

#include "questions/PictureFile.h"

#include <QDir>
#include <QFile>

namespace velbo {
namespace {

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

PictureFolderSnapshot::PictureFolderSnapshot(const QString &directory)
{
    if (directory.isEmpty())
        return;
    m_folder = pictureFolder(directory);
    m_existed = QDir(m_folder).exists();
    for (const QString &name : filesIn(m_folder))
        m_files.insert(name);
}

void PictureFolderSnapshot::removeAdded() const
{
    // Without a directory nothing was recorded, so nothing may be deleted.
    if (m_folder.isEmpty())
        return;
    for (const QString &name : filesIn(m_folder))
        if (!m_files.contains(name))
            QFile::remove(m_folder + QLatin1Char('/') + name);
    if (!m_existed)
        QDir().rmdir(m_folder); // only when empty
}

} // namespace velbo
