#pragma once
// The picture folder as it was before an import stored the pictures of the
// file, so that the ones it added go again when its questions do not join
// the quiz (the import is cancelled, the question file cannot be saved).
#include <QSet>
#include <QString>

namespace velbo {

class PictureFolderSnapshot {
public:
    // The files of the picture folder beside the question file in directory
    // (ending in "/"); none when there is no folder (or no directory).
    explicit PictureFolderSnapshot(const QString &directory);
    // Removes the files that came into the folder since, and the folder when
    // it did not exist before and is empty now.
    void removeAdded() const;

private:
    QString m_folder;
    bool m_existed = false;
    QSet<QString> m_files;
};

} // namespace velbo
