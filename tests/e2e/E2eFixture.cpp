#include "E2eFixture.h"

namespace e2e {

void QuillpadTest::SetUp()
{
    deleteRegistryTree(kQuillpadKey);
}

void QuillpadTest::closeAllDocuments()
{
    for (size_t open = app.documentWindows().size(); open > 0; --open) {
        app.command(CMD_FILE_CLOSE);
        app.sync();
        ASSERT_LT(app.documentWindows().size(), open) << "File > Close left the document window open";
    }
}

}  // namespace e2e
