// The page, written out by hand from escaped parts.
#include "board/page.h"

#include "board/periods.h"

// Builds the board's HTML page as one string. RenderPage writes a heading and a table, or a line
// for an empty board, for each board in the order given, and passes names, times, titles and
// addresses through EscapeHtml as it joins them to fixed markup. EscapeHtml covers both quote
// signs, so its result fits in an attribute as well as in text. It must run once only: escaping an
// escaped text turns each ampersand into an entity again.
std::string EscapeHtml(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        // The bytes of a multi-byte UTF-8 character match none of the cases and pass unchanged.
        default:
            out += c;
        }
    }
    return out;
}

std::string RenderPage(const std::vector<PageBoard>& boards, bool watch)
{
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>Vokra world board</title>\n<style>\n"
        "body{font-family:sans-serif;background:#111;color:#eee;margin:2em auto;max-width:52em;"
        "padding:0 1em}h1{color:#fd3}table{border-collapse:collapse;width:100%;margin-bottom:2em}"
        "th,td{text-align:left;padding:.25em .6em;border-bottom:1px solid #333}"
        "td.n{text-align:right}a{color:#7cf}\n</style>\n</head>\n<body>\n"
        "<h1>Vokra world board</h1>\n<p>Every score here was verified by replaying its game "
        "on the server.</p>\n";
    for (const PageBoard& b : boards) {
        // Each board other than all and daily gets the weekly title.
        const std::string title = b.board == "all"     ? "All time"
                                  : b.board == "daily" ? "Today's maze (" + b.period + ")"
                                                       : "This week's maze (" + b.period + ")";
        html += "<h2>" + EscapeHtml(title) + "</h2>\n";
        if (b.entries.empty()) {
            html += "<p>No runs yet.</p>\n";
            continue;
        }
        html += "<table>\n<tr><th>Rank</th><th>Name</th><th>Score</th><th>Played</th>"
                "<th></th></tr>\n";
        for (const Entry& e : b.entries) {
            // Kept unescaped here and escaped where it enters an attribute, so it is escaped once.
            const std::string recording = "/api/v1/runs/" + e.runId + "/recording";
            std::string link = "<a href=\"" + EscapeHtml(recording) + "\">Recording</a>";
            // The Watch link hands the browser build two addresses, the recording and its level,
            // and needs /play/ to be served; the recording link stays either way.
            if (watch)
                link = "<a href=\"/play/index.html?replay=" + EscapeHtml(recording) +
                       "&amp;level=" + EscapeHtml("/api/v1/runs/" + e.runId + "/level") +
                       "\">Watch</a> " + link;
            html += "<tr><td class=\"n\">" + std::to_string(e.rank) + "</td><td>" +
                    EscapeHtml(e.name) + "</td><td class=\"n\">" + std::to_string(e.score) +
                    "</td><td>" + EscapeHtml(IsoTime(e.playedAt)) + "</td><td>" + link +
                    "</td></tr>\n";
        }
        html += "</table>\n";
    }
    html += "<p>API: <code>/api/v1/boards/all</code>, <code>/api/v1/boards/daily</code>, "
            "<code>/api/v1/boards/weekly</code>.</p>\n</body>\n</html>\n";
    return html;
}
