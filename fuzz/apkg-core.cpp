// An Anki package opened by the library's loader: the safe unzip and the core Anki reader.
#include "FuzzSupport.h"
#include "QuizFileLoader.h"
#include "WorkFolder.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto loaded = QuizFileLoader::load(FuzzSupport::writeInput(data, size, QStringLiteral("apkg")));
    if (!loaded)
        FuzzSupport::checkMessage(loaded.error());
    else {
        FuzzSupport::report(QStringLiteral("questions: %1").arg(loaded->data.questions.size()));
        WorkFolder::removeFolder(loaded->workFolder);
    }
    return 0;
}
