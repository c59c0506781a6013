// The board's page at "/": the boards as plain HTML tables, readable without scripts,
// every name escaped, each entry with a link that watches its game in the browser build.
#pragma once

#include <string>
#include <vector>

#include "board/store.h"

struct PageBoard
{
    std::string board;
    std::string period;
    std::vector<Entry> entries;
};

std::string EscapeHtml(const std::string& text);
// `watch`: the browser build is served under /play/.
std::string RenderPage(const std::vector<PageBoard>& boards, bool watch);
