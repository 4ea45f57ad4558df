// The converter's ZIP reader on its own, with its default caps.
#include "FuzzSupport.h"
#include "ZipArchive.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto entries = ZipArchive::read(FuzzSupport::bytes(data, size));
    if (!entries)
        FuzzSupport::checkMessage(entries.error());
    else
        FuzzSupport::report(QStringLiteral("entries: %1").arg(entries->size()));
    return 0;
}
