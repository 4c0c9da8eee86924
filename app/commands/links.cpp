#include "app/commands/links.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/document/cmdline.h"
#include "app/document/paths.h"
#include "app/screen/mainscreen.h"
#include "app/state/editor.h"

extern char** environ;

LinkTarget parseLink(const std::string& text) {
    LinkTarget link;
    size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;
    size_t bar = text.find('|', at);
    if (bar != std::string::npos) {
        link.title = text.substr(at, bar - at);
        at = bar + 1;
        while (at < text.size() && text[at] == ' ') ++at;
    }
    size_t colon = text.find(':', at);
    if (colon == std::string::npos) {
        link.path = text.substr(at);
    } else {
        link.path = text.substr(at, colon - at);
        link.hasArgument = true;
        link.argument = text.substr(colon + 1);
    }
    return link;
}

int bookPageIndex(const LinkTarget& link) {
    if (!link.hasArgument) return 0;
    // A page number beyond the reader's 32 bits is held at the nearest one
    // it can store, and so is the index below it.
    int page = std::max(leadingInt(link.argument.c_str()), -INT_MAX);
    return page - 1;
}

void openBookLink(const char* text) {
    LinkTarget link = parseLink(text ? text : "");
    int page = bookPageIndex(link);
    if (char* data = GetAssociatedFile(link.path.c_str(), 0)) {
        // "rb+": the reader's file is updated, never created here.
        if (FILE* f = iv_fopen(data, "rb+")) {
            uint32_t v = static_cast<uint32_t>(page);
            unsigned char bytes[4] = {
                static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
            if (iv_fseek(f, 4, SEEK_SET) == 0) iv_fwrite(bytes, 4, 1, f);
            iv_fclose(f);
        }
    }
    OpenBook(link.path.c_str(), "", 0);
}

void followLnk(Editor& editor, const std::string& text, const std::string& entry) {
    MainScreen& screen = *editor.mainScreen;
    LinkTarget link = parseLink(text);
    if (access(link.path.c_str(), R_OK) != 0) {
        std::fprintf(stderr, "%s: %s\n", screen.fileName().c_str(), entry.c_str());
        std::fflush(stderr);
        return;
    }
    // Every part is one argument of its own: no shell sees the link.
    std::string program = appPath();
    std::vector<std::string> args{program};
    // A ':' makes an argument even with nothing after it, as for a book's
    // page; the second editor reads an empty line number as none.
    if (link.hasArgument) {
        args.push_back("-l");
        args.push_back(link.argument);
    }
    args.push_back(link.path);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        // Nothing was started and nothing covered the screen: the line is
        // already shown selected, so no second update.
        return;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The document again, on the link's line, after the second editor had
    // the screen.
    screen.textDisplay.showChanges();
}
