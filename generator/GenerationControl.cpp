/*
 * Passes a run's progress to optional callbacks, skipping unset ones, and turns a cancel request
 * into an exception wherever stopIfCancelled is called.
 */
#include "generator/GenerationControl.h"

namespace velbo {

const char *GenerationCancelled::what() const noexcept
{
    return "Abgebrochen";
}

void GenerationControl::stopIfCancelled() const
{
    if (cancelled())
        throw GenerationCancelled();
}

void GenerationControl::progress(qsizetype done, qsizetype total) const
{
    if (onProgress)
        onProgress(done, total);
}

void GenerationControl::writing() const
{
    if (onWriting)
        onWriting();
}

} // namespace velbo
