/*
 * Lists the leftover files that findLeftoversBeside reports next to a dump file, each with its
 * size grouped in thousands. The files are removed with unlink only when the user answers Yes.
 */
#include "core/workflow/documentworkflow.h"

#include "core/dumpfile/leftovers.h"
#include "core/text/messages.h"
#include "core/text/thousands.h"
#include "core/ui/uiport.h"

#include <unistd.h>

namespace byzel {

void DocumentWorkflow::offerToRemoveLeftovers(const std::string& dumpPath) {
    const std::vector<Leftover> leftovers = findLeftoversBeside(dumpPath);
    // With no leftovers there is no question.
    if (leftovers.empty())
        return;
    std::string list;
    for (const Leftover& file : leftovers)
        list += file.path + " (" + groupThousands(std::to_string(file.size)) + " バイト)\n";
    if (showMessage(m_ui, msg::AskRemoveLeftovers, list, BoxStyle::YesNo) != Yes)
        return;
    for (const Leftover& file : leftovers)
        ::unlink(file.path.c_str());
}

} // namespace byzel
