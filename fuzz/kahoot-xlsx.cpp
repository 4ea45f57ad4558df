// A Kahoot spreadsheet through the converter's import (ZIP and spreadsheet readers), then the native writer.
#include "ConverterModel.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto converted = Converter::convert(FuzzSupport::bytes(data, size), ConvFormat::kahoot,
                                              QStringLiteral("input"), ConvOptions{}, ConvFormat::lumoret);
    if (!converted)
        FuzzSupport::checkMessage(converted.error());
    else
        FuzzSupport::report(QStringLiteral("questions: %1").arg(converted->quiz.questions.size()));
    return 0;
}
