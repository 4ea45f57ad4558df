// A file opened by the library's loader under the extension FUZZ_EXTENSION names. One source for the quiz
// JSON, zipped bundle and Anki package targets.
#include "FuzzSupport.h"
#include "QuizFileLoader.h"
#include "WorkFolder.h"

#ifndef FUZZ_EXTENSION
#error "FUZZ_EXTENSION names the file's extension"
#endif

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto loaded = QuizFileLoader::load(FuzzSupport::writeInput(data, size, QStringLiteral(FUZZ_EXTENSION)));
    if (!loaded)
        FuzzSupport::checkMessage(loaded.error());
    else {
        FuzzSupport::report(QStringLiteral("questions: %1").arg(loaded->data.questions.size()));
        WorkFolder::removeFolder(loaded->workFolder);
    }
    return 0;
}
