// A build without X: no X connection to lose.
#include "platform/x11/display_loss.h"

void EndAtDisplayLoss() {}
