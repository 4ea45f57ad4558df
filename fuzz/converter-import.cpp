// A file through the converter's import in the format FUZZ_FORMAT names (a ConverterFormat value), then the
// native writer. One source for the Anki, Kahoot, Blooket and native targets.
#include "ConverterModel.h"
#include "FuzzSupport.h"

#ifndef FUZZ_FORMAT
#error "FUZZ_FORMAT names the converter's input format"
#endif

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto converted = Converter::convert(FuzzSupport::bytes(data, size), ConverterFormat::FUZZ_FORMAT,
                                              QStringLiteral("input"), ConverterOptions{}, ConverterFormat::lumoret);
    if (!converted)
        FuzzSupport::checkMessage(converted.error());
    else
        FuzzSupport::report(QStringLiteral("questions: %1").arg(converted->quiz.questions.size()));
    return 0;
}
