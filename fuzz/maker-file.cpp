// A maker file read by the quiz maker: decoding, ordering and one draft per question.
#include "FuzzSupport.h"
#include "MakerQuizFile.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto loaded = MakerQuizFile::loadQuiz(FuzzSupport::writeInput(data, size, QStringLiteral("lumoretn")));
    if (!loaded)
        FuzzSupport::checkMessage(loaded.error());
    else
        FuzzSupport::report(QStringLiteral("drafts: %1").arg(loaded->drafts.size()));
    return 0;
}
