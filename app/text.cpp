// Looking texts up in the chosen translation catalogue.
#include "app/text.h"

const char* Text(const char* english)
{
    return english;
}
