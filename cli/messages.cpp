/*
 * Builds every text the command line shows, each in Chinese and English, chosen at the call by the
 * current language. printError sends a line to standard error; the rest return strings that
 * commands put into an Outcome, which main prints. Names and values the user gave go through
 * quoted, and file errors become a cause through causeOf, which tries a refused link first and
 * then the error alone. The help text is filled at run time with the items that have a table and
 * with the file size limit. inspect's output has three parts: a first line for scripts, a
 * tab-separated table and a verdict.
 */
#include "cli/messages.h"

#include "cli/inspect_kind.h"
#include "cli/language.h"
#include "cli/quoted_name.h"
#include "patch/engine_host.h"
#include "patch/patch_table.h"
#include "platform/console.h"

#ifndef C3WS_VERSION
#error "C3WS_VERSION comes from the build: the project's version"
#endif

namespace c3ws::cli {

// The newline is added here, so callers pass one line without it; the line and its newline go out
// in a single writeText.
void printError(std::string_view line) {
    std::string text(line);
    text += '\n';
    sys::writeText(sys::Stream::error, text);
}

namespace messages {
namespace {

// The language is read at each call, so every text follows whatever setLanguage last set.
bool chinese() { return language() == Language::chinese; }

// Every name and value the user gave goes through here, escaped (quoted_name.h).
std::string quoted(std::string_view text) { return quotedName(text); }

// Plain decimal with no separators, so that sizes such as 1048576 stay easy for scripts to parse.
std::string number(std::size_t value) { return std::to_string(value); }

// The entry's name as listText gives it, for example "1280×768", with the sign × where
// asciiResolution uses the letter x.
std::string resolution(ResolutionItem item) { return std::string(listText(item)); }

// "WxH" with the letter x, as scripts and --resolution take it.
std::string asciiResolution(ResolutionItem item) {
    // Where entryOf finds no entry, the text is a lone "?"; otherwise a width of 1366 and a height
    // of 768 give "1366x768".
    const ResolutionEntry* entry = entryOf(item);
    if (entry == nullptr) return "?";
    return std::to_string(entry->width) + "x" + std::to_string(entry->height);
}

// The entries a build can be made for, each as name(item) gives it:
// "1280×768、1280×800、…" or "2, 3, 4, …".
template <typename Name>
std::string entriesWithTable(Name name) {
    // Only the items itemsWithTable returns are named, in its order. The separator goes before
    // every name but the first, so a single item gives just its name and no item gives an empty
    // string.
    std::string out;
    for (const ResolutionItem item : itemsWithTable()) {
        if (!out.empty()) out += say("、", ", ");
        out += name(item);
    }
    return out;
}

// Starts with its own semicolon, so it is appended straight after a reason with no separator in
// between.
std::string seeHelp() { return say("；用 --help 查看用法", "; see --help"); }

// A user named in a refusal, in brackets; nothing where the name is unknown.
std::string ownerInBrackets(const std::string& owner) {
    // An empty owner means the owner is unknown, and then nothing is added rather than empty
    // brackets.
    if (owner.empty()) return {};
    return say("（" + quoted(owner) + "）", " (" + quoted(owner) + ")");
}

// Another user's file in a shared sticky folder, with its owner where known.
std::string othersFile(const std::string& owner) {
    // causeOf calls this with an empty owner, where none is at hand, and unwritableOutput passes
    // the owner the write reported.
    return say("文件属于其他用户" + ownerInBrackets(owner) + "，且位于多人共享的文件夹（如 /tmp）中，为安全起见不替换",
               "the file is another user's" + ownerInBrackets(owner) +
                   ", in a folder several users share (like /tmp); it is not replaced");
}

// Holds the markers @ITEMS@ and @LIMIT@ once each. help replaces them, so both must stay in the
// text: without one, find returns npos and replace throws std::out_of_range.
const char* const chineseHelp =
    "c3widescreen-cli：把《凯撒大帝3》的 c3.exe 改成宽屏版\n"
    "\n"
    "用法：\n"
    "  c3widescreen-cli list\n"
    "  c3widescreen-cli patch (--item 序号 | --resolution 宽x高) [--input 路径] [--output 路径] [--force]\n"
    "  c3widescreen-cli inspect [--input 路径]\n"
    "  c3widescreen-cli --help | --version\n"
    "\n"
    "命令：\n"
    "  list     列出全部列表项：序号、名称、默认文件名、补丁条数、所需最小文件大小（字节），以制表符分隔\n"
    "  patch    读入输入文件，写出所选分辨率的宽屏版；输出要么完整写出，要么完全不写。\n"
    "           输入已是另一分辨率的宽屏版、且新的补丁盖不住旧的时，拒绝生成（两种分辨率会混在一起）\n"
    "  inspect  判断文件是什么：第一行供脚本读取，为 short（比每个补丁表所需的都短，包括空文件）、\n"
    "           original（原版：不带任何补丁条目，且不算太短）、build 序号 宽x高（某分辨率的宽屏版）、\n"
    "           mix 序号 宽x高 序号 宽x高（前者的宽屏版里还留有后者的补丁）或 partial（只带有部分补丁\n"
    "           条目）；其后是各补丁表的详情与结论\n"
    "\n"
    "选项：\n"
    "  --item 序号           列表项的序号（见 list）；有补丁表的是 @ITEMS@\n"
    "  --resolution 宽x高    如 1366x768；宽与高之间用 x、X 或 × 均可\n"
    "  --input 路径          输入文件，默认为当前文件夹中的 c3.exe\n"
    "  --output 路径         输出文件，默认为输入文件所在文件夹中该分辨率的默认文件名\n"
    "  --force               输出文件已存在时替换它；只读的文件以及文件夹、管道、设备从不替换。\n"
    "                        输出是链接时，替换的是它指向的文件，链接本身不变（见“文件”）。有多个\n"
    "                        硬链接的文件只在这个名称下被替换，其他名称仍是旧内容\n"
    "  --help, -h            显示本帮助；--version 显示版本\n"
    "  选项也可写成 --选项=值。选项的取值是紧随其后的词，以 - 开头的也算（--input -h 读入名为 -h 的\n"
    "  文件），但以 -- 开头的词视为漏写了取值：这样的名称请写成 --input=--名称。单独的 -- 结束选项，\n"
    "  其后的词不再当作选项或帮助。\n"
    "\n"
    "文件：\n"
    "  输入与输出的路径逐级查找，查到的就是读写的那一个。路径上任何一处的链接，只有属于你或 root\n"
    "  时才跟随（Windows 上：属于你、Administrators、SYSTEM 或 TrustedInstaller，且其他用户无权改动\n"
    "  它指向哪里；网络共享上的链接一概不跟随），否则拒绝并指出该链接、它指向哪里、为什么。Windows\n"
    "  上，以管理员身份运行时或在别人也能放入文件的文件夹中，其他用户的文件不替换；相对路径从当前\n"
    "  文件夹所在磁盘的根开始查找，当前文件夹路径上的链接同样判断。在用户命名空间中（unshare），\n"
    "  所有者在其中没有映射的链接不属于任何人，一概拒绝。/proc 中的链接（/dev/fd/N、/dev/stdin 等）\n"
    "  只在其文字确实通向它所代表的文件时才跟随；代表文件夹的（/proc/PID/root、/proc/PID/cwd）还须\n"
    "  是同一挂载命名空间中的进程的。\n"
    "  不给 --output 时，宽屏版写入找到输入文件的那个文件夹，经链接找到的也是如此（--input\n"
    "  /dev/stdin < 游戏文件夹/c3.exe 写入游戏文件夹）。/dev、/proc、/sys 中不生成文件；内核提供的\n"
    "  文件（procfs、sysfs 中的）不作为输入。多人共享的粘滞文件夹（如 /tmp）中其他用户的文件不替换，\n"
    "  只可追加或不可更改的文件夹中不写入。新文件取输入文件的权限位（受 umask 约束），且从不比输入\n"
    "  文件更容易读到：属组与输入文件的不同时（如 setgid 文件夹给的属组），该组只得到其他所有人本来\n"
    "  就有的权限；输入文件的访问 ACL 一并带上，文件系统存不下 ACL 时只有所有者能读。被替换的文件\n"
    "  保留其权限，但宽屏版从不带 setuid 或 setgid 位。读取期间被改动的输入文件不予使用：Linux 上\n"
    "  本程序能对它持有读租约时（它的所有者或 root），其他程序以写方式打开着它（包括可写的共享映射）\n"
    "  就拒绝，视为正被占用；不能持有时读两遍，两次内容不同就拒绝。\n"
    "\n"
    "退出码：\n"
    "  0   成功；inspect：原版\n"
    "  1   用法错误：未知的命令、选项、序号或分辨率，缺少取值，或所选列表项没有补丁表\n"
    "  2   输入文件有问题：不存在、无法读取、不是普通文件、是空的、比补丁表所需的短、超过 @LIMIT@ MiB\n"
    "      （内存不足时也是如此）、读取期间被改动或正被其他程序以写方式打开、是内核提供的文件，\n"
    "      或已是另一分辨率的宽屏版\n"
    "  3   输出文件有问题：已存在而未加 --force、不是普通文件、只读、位于系统自己的文件夹（/dev、/proc）\n"
    "      中，或无法写出（原文件保持不变）\n"
    "  4   内部错误：补丁未能完整生成，未写出任何文件\n"
    "  5   标准输出无法写出（如磁盘已满），原因写在标准错误上；patch 的输出文件此时已经写出。\n"
    "      读取端已关闭的管道不算错误\n"
    "  10  inspect：某分辨率的宽屏版\n"
    "  11  inspect：混合了两种分辨率的宽屏版\n"
    "  12  inspect：只带有部分补丁条目\n"
    "  13  inspect：比每个补丁表所需的都短（包括空文件），不是游戏的 c3.exe\n"
    "\n"
    "语言：系统语言为中文时（LC_ALL、LC_MESSAGES 或 LANG 以 zh 开头；Windows 上为界面语言）用中文，否则用英文。\n"
    "输出：Windows 上输出到控制台时以 Unicode 显示，不改动控制台的代码页；重定向到文件或管道时为 UTF-8\n"
    "编码。其他系统上按区域设置（LC_ALL、LC_CTYPE 或 LANG）的字符集输出，如 UTF-8、GB18030、GBK；\n"
    "字符集中没有的字符以相近的字符或 ? 代替。名称与取值中的控制字符和无效字节以转义形式显示（\\e、\\n、\\xff）。\n";

// Says what chineseHelp says, with the same two markers; help takes one text or the other whole.
const char* const englishHelp =
    "c3widescreen-cli: turns c3.exe of Caesar III into a widescreen build\n"
    "\n"
    "Usage:\n"
    "  c3widescreen-cli list\n"
    "  c3widescreen-cli patch (--item INDEX | --resolution WxH) [--input PATH] [--output PATH] [--force]\n"
    "  c3widescreen-cli inspect [--input PATH]\n"
    "  c3widescreen-cli --help | --version\n"
    "\n"
    "Commands:\n"
    "  list     lists every entry: index, name, default file name, patch entries, smallest file size\n"
    "           (bytes), separated by tabs\n"
    "  patch    reads the input and writes the widescreen build of the chosen resolution; the output\n"
    "           is written whole or not at all. An input that is already the build of another\n"
    "           resolution is refused where the new table would not write over the old one (the two\n"
    "           would mix)\n"
    "  inspect  tells what a file is: a first line for scripts, one of short (shorter than every\n"
    "           table needs, empty included), original (carries no patch entry and is not short),\n"
    "           build INDEX WxH, mix INDEX WxH INDEX WxH (a build of the first with bytes of the\n"
    "           second left in it) or partial (carries some entries of a table only); then each\n"
    "           table's detail and the verdict\n"
    "\n"
    "Options:\n"
    "  --item INDEX          the entry's index (see list); those with a table are @ITEMS@\n"
    "  --resolution WxH      such as 1366x768; x, X or × between width and height\n"
    "  --input PATH          the input, c3.exe in the current folder by default\n"
    "  --output PATH         the output, by default the entry's default file name beside the input\n"
    "  --force               replace the output if it exists; a read-only file, a folder, a pipe\n"
    "                        or a device is never replaced. A link as the output has the file it\n"
    "                        points to replaced, not the link (see Files). A file with several\n"
    "                        hard links is replaced under this name only: its other names keep the\n"
    "                        old content\n"
    "  --help, -h            show this help; --version shows the version\n"
    "  Options may also be written --option=value. An option's value is the next word, even one\n"
    "  that starts with - (--input -h reads the file named -h), but a word that starts with -- is\n"
    "  taken for a forgotten value: write --input=--name for such a name. A lone -- ends the\n"
    "  options; no word after it is taken for an option or for help.\n"
    "\n"
    "Files:\n"
    "  Input and output paths are walked one name at a time; what was checked is what is read or\n"
    "  written. A link anywhere on a path is followed only when it is yours or root's (on Windows:\n"
    "  yours, Administrators', SYSTEM's or TrustedInstaller's, and only where nobody else may change\n"
    "  where it points; no link on a network share); otherwise it is refused, naming the link,\n"
    "  where it points and why. On Windows another user's file is not replaced when you run as\n"
    "  administrator or where others may make files in its folder, and a relative path is walked\n"
    "  from its drive's root, the links on the current folder's own path judged too. In a user\n"
    "  namespace (unshare) a link whose owner is not mapped there is no one's, and is refused. A\n"
    "  link of /proc (/dev/fd/N, /dev/stdin and the like) is followed only where its text leads to\n"
    "  the very file it stands for, and one that stands for a folder (/proc/PID/root,\n"
    "  /proc/PID/cwd) only for a process of this mount namespace. Without --output the build goes\n"
    "  into the folder the input was found in, through a link too (--input /dev/stdin <\n"
    "  GAME/c3.exe writes into GAME). Nothing is made in /dev, /proc or /sys, and a file of the\n"
    "  kernel (procfs, sysfs) is no input. Another user's file in a shared sticky folder (like\n"
    "  /tmp) is not replaced, and nothing is written into an append-only or immutable folder. A\n"
    "  new output gets the input's permission bits, under the umask, and is never more readable\n"
    "  than the input: where it has another group (a setgid folder's), that group gets only what\n"
    "  all others had; the input's access ACL is carried over, and where the file system holds\n"
    "  none, only the owner may read the output. A replaced file keeps its rights, but a build\n"
    "  never carries a setuid or setgid bit. An input that changes while it is read is not used:\n"
    "  on Linux, where the program may hold a read lease on it (as its owner or root), one that\n"
    "  another program holds open for writing (a writable shared mapping included) is refused as\n"
    "  in use; elsewhere it is read twice, and refused where the two reads differ.\n"
    "\n"
    "Exit status:\n"
    "  0   success; inspect: an original\n"
    "  1   usage: unknown command, option, index or resolution, missing value, or an entry\n"
    "      without a table\n"
    "  2   input: missing, unreadable, no regular file, empty, shorter than the table needs, larger\n"
    "      than @LIMIT@ MiB (or too large for the memory), changed while it was read or open for\n"
    "      writing in another program, a file of the kernel, or already the build of another\n"
    "      resolution\n"
    "  3   output: exists without --force, no regular file, read-only, in a folder of the system's\n"
    "      own (/dev, /proc), or could not be written (the old file is unchanged)\n"
    "  4   internal: the build could not be completed; nothing written\n"
    "  5   standard output could not be written (a full disk, say), the reason on standard\n"
    "      error; a file patch wrote stays written. A pipe whose reader has gone is no error\n"
    "  10  inspect: the build of one resolution\n"
    "  11  inspect: a build mixing two resolutions\n"
    "  12  inspect: carries some patch entries only\n"
    "  13  inspect: shorter than every table needs, empty included; not the game's c3.exe\n"
    "\n"
    "Language: Chinese where the system's language is Chinese (LC_ALL, LC_MESSAGES or LANG\n"
    "starting with zh; the user's UI language on Windows), English otherwise.\n"
    "Output: on Windows, shown in a console as Unicode, the console's code page left as it is;\n"
    "redirected to a file or a pipe, UTF-8. Elsewhere in the character set of the locale (LC_ALL,\n"
    "LC_CTYPE or LANG), such as UTF-8, GB18030 or GBK; a character the set lacks is written as a\n"
    "near one or as ?. Control characters and bytes that are no character in names and values\n"
    "are shown escaped (\\e, \\n, \\xff).\n";

}  // namespace

// The text is picked by language at the call. @ITEMS@ becomes the indices of the items that have a
// table, joined by ", " in English or "、" in Chinese, and @LIMIT@ becomes sys::largestFileSizeMiB.
std::string help() {
    std::string text = chinese() ? chineseHelp : englishHelp;
    const std::string marker = "@ITEMS@";
    // find gives the first occurrence, so only that one is replaced. With tables for items 2, 3
    // and 4, the English line reads "those with a table are 2, 3, 4".
    text.replace(text.find(marker), marker.size(),
                 entriesWithTable([](ResolutionItem item) { return std::to_string(item); }));
    const std::string limit = "@LIMIT@";
    text.replace(text.find(limit), limit.size(), std::to_string(sys::largestFileSizeMiB));
    return text;
}

// C3WS_VERSION is added to a std::string, so the build must define it as a string, and the #error
// above stops a build without it. Unlike error lines, this text carries its own newline, since
// main writes an answer as it stands.
std::string version() { return std::string("c3widescreen-cli ") + C3WS_VERSION + "\n"; }

// Ends with seeHelp, like the other messages about the words typed; repeatedOption,
// unexpectedValue and bothChoices carry no such tail.
std::string missingCommand() { return say("缺少命令", "no command given") + seeHelp(); }

// The command is quoted because it is a word the user typed and the program does not know.
std::string unknownCommand(std::string_view command) {
    return say("未知的命令 ", "unknown command ") + quoted(command) + seeHelp();
}

// Here the command is one the parser knows, so it is shown as it is, and only the option the user
// typed is quoted.
std::string unknownOption(std::string_view command, std::string_view option) {
    if (chinese()) return "命令 " + std::string(command) + " 没有选项 " + quoted(option) + seeHelp();
    return "the command " + std::string(command) + " has no option " + quoted(option) + seeHelp();
}

// For a word given to a command that is neither an option nor an option's value; the word is
// quoted, the command is not.
std::string unexpectedWord(std::string_view command, std::string_view word) {
    if (chinese()) return "命令 " + std::string(command) + " 不接受选项以外的词 " + quoted(word) + seeHelp();
    return "the command " + std::string(command) + " takes no word but its options: " + quoted(word) + seeHelp();
}

// The option is shown without quotes, and the text ends with seeHelp.
std::string missingValue(std::string_view option) {
    if (chinese()) return "选项 " + std::string(option) + " 缺少取值" + seeHelp();
    return "the option " + std::string(option) + " needs a value" + seeHelp();
}

// Carries no seeHelp tail, unlike missingValue.
std::string repeatedOption(std::string_view option) {
    if (chinese()) return "选项 " + std::string(option) + " 只能给一次";
    return "the option " + std::string(option) + " may be given once only";
}

std::string unexpectedValue(std::string_view option) {
    if (chinese()) return "选项 " + std::string(option) + " 不带取值";
    return "the option " + std::string(option) + " takes no value";
}

std::string bothChoices() {
    return say("--item 与 --resolution 只能给一个", "give either --item or --resolution, not both");
}

// The only choice text that points to --help; bothChoices does not.
std::string noChoice() {
    return say("请用 --item 或 --resolution 选择分辨率", "choose a resolution with --item or --resolution") +
           seeHelp();
}

std::string unknownItem(std::string_view text) {
    // The highest index is resolutionItemCount - 1, so a count of 10 reads "the indices are 0 to
    // 9". The range covers every index, with or without a table; an index without one is reported
    // by noTable instead.
    const std::string last = std::to_string(resolutionItemCount - 1);
    if (chinese()) return "没有序号为 " + quoted(text) + " 的列表项；序号为 0 到 " + last;
    return "there is no entry with the index " + quoted(text) + "; the indices are 0 to " + last;
}

std::string unknownResolution(std::string_view text) {
    // Names only the items that have a table, by their list names, because no build can be made
    // for the others.
    if (chinese()) return "列表中没有分辨率 " + quoted(text) + "；可生成的有：" + entriesWithTable(resolution);
    return "the list has no resolution " + quoted(text) + "; builds can be made for " +
           entriesWithTable(resolution);
}

// The item is named through entryName, so the prompt item shows its index and a bracketed note
// instead of its list text alone.
std::string noTable(ResolutionItem item) {
    if (chinese()) {
        return "列表项 " + entryName(item) + " 没有补丁表，无法生成；可生成的有：" + entriesWithTable(resolution);
    }
    return "the entry " + entryName(item) + " has no patch table, no build can be made for it; builds can be made for " +
           entriesWithTable(resolution);
}

// A changed input gets its own sentence, which also says nothing was written. Every other error
// reads "cannot read the input" followed by causeOf, with the link's details where link is set.
std::string unreadableInput(const std::string& path, sys::FileError error,
                            const std::optional<sys::RefusedLink>& link) {
    if (error == sys::FileError::inputChanged) {
        return say("输入文件 " + quoted(path) + " 在读取期间被改动了；未写出任何内容",
                   "the input " + quoted(path) + " changed while it was read; nothing was written");
    }
    // The Chinese text uses a full-width colon, the English one ": ".
    if (chinese()) return "无法读取输入文件 " + quoted(path) + "：" + causeOf(error, link);
    return "cannot read the input " + quoted(path) + ": " + causeOf(error, link);
}

std::string emptyInput(const std::string& path) {
    if (chinese()) return "输入文件 " + quoted(path) + " 是空的";
    return "the input " + quoted(path) + " is empty";
}

// Maps a build's TableResult to what patch returns: nullopt when applied, the input exit code for
// a file too short or already another build, and internal for a cancelled build or any value the
// switch does not list. size is the input's length and item the entry asked for.
std::optional<Outcome> buildFailure(const BuiltImage& built, const std::string& path,
                                    std::size_t size, ResolutionItem item) {
    switch (built.result) {
        case TableResult::applied: return std::nullopt;
        // For example, a 1000-byte input whose table needs 2048 bytes reads "has 1000 bytes, the
        // table of … needs at least 2048".
        case TableResult::fileTooShort:
            if (chinese()) {
                return Outcome{ExitCode::input, "输入文件 " + quoted(path) + " 只有 " + number(size) + " 字节，" +
                                                    resolution(item) + " 的补丁表需要至少 " +
                                                    number(built.requiredSize) + " 字节；它不像是游戏的 c3.exe"};
            }
            return Outcome{ExitCode::input, "the input " + quoted(path) + " has " + number(size) +
                                                " bytes, the table of " + resolution(item) + " needs at least " +
                                                number(built.requiredSize) + "; it does not look like the game's c3.exe"};
        // existingBuild names the build already in the file and item the one asked for, so the
        // user sees which two would mix.
        case TableResult::otherBuild:
            if (chinese()) {
                return Outcome{ExitCode::input, "输入文件 " + quoted(path) + " 已经是 " +
                                                    resolution(built.existingBuild) + " 的宽屏版；在它上面生成 " +
                                                    resolution(item) +
                                                    " 会把两种分辨率混在一起，请用原版的 c3.exe 生成"};
            }
            return Outcome{ExitCode::input, "the input " + quoted(path) + " is already the " +
                                                resolution(built.existingBuild) + " build; a " + resolution(item) +
                                                " build made from it would mix the two: make it from the original c3.exe"};
        // A cancelled build says nothing about the input, so it ends with the internal exit code
        // and the text of buildRefused.
        case TableResult::cancelled: return Outcome{ExitCode::internal, buildRefused(item)};
    }
    return Outcome{ExitCode::internal, buildRefused(item)};
}

std::string outputExists(const std::string& path) {
    if (chinese()) return "输出文件 " + quoted(path) + " 已存在；加 --force 可替换它";
    return "the output " + quoted(path) + " exists; add --force to replace it";
}

// othersFile gets the owner the write reported; every other error goes through causeOf with any
// refused link. An empty leftBehind reads "nothing was written". A path in it is named as a
// temporary file that could not be removed, while the target stays as it was.
std::string unwritableOutput(const std::string& path, const sys::WriteResult& result) {
    const std::string cause =
        result.error == sys::FileError::othersFile ? othersFile(result.owner) : causeOf(result.error, result.link);
    const std::string left = quoted(result.leftBehind);
    const std::string outcome = result.leftBehind.empty()
                                    ? say("；未写出任何内容", "; nothing was written")
                                    : say("；目标保持原样，但临时文件 " + left + " 未能删除",
                                          "; the target is as it was, but the temporary file " + left +
                                              " could not be removed");
    // The parts read: path, colon, cause, then the outcome after its semicolon, for example
    // "cannot write NAME: the disk is full; nothing was written".
    return say("无法写出 ", "cannot write ") + quoted(path) + say("：", ": ") + cause + outcome;
}

// Used by buildFailure for a cancelled build and for any result it does not list; the exit code is
// always internal there.
std::string buildRefused(ResolutionItem item) {
    if (chinese()) return resolution(item) + " 的补丁未能完整生成，未写出任何文件";
    return "the " + resolution(item) + " build could not be completed; no file was written";
}

// When writtenAs is empty, only the path is named; otherwise both the path given and the file
// actually written are named. The text ends in a newline because it is patch's answer on standard
// output, for example "wrote NAME (1366×768, 1234 bytes)".
std::string written(const std::string& path, const std::string& writtenAs, ResolutionItem item, std::size_t size) {
    const std::string what = resolution(item) + say("，", ", ") + number(size) + say(" 字节", " bytes");
    if (writtenAs.empty()) {
        return say("已写出 " + quoted(path) + "（" + what + "）\n", "wrote " + quoted(path) + " (" + what + ")\n");
    }
    return say("已写出 " + quoted(path) + "，实际写入的文件是 " + quoted(writtenAs) + "（" + what + "）\n",
               "wrote " + quoted(path) + " as the file " + quoted(writtenAs) + " (" + what + ")\n");
}

// finish in main never calls this for none or readerGone, but every value still gets a text; none
// and other share "a system error".
std::string standardOutputFailed(sys::OutputError error) {
    std::string cause;
    switch (error) {
        case sys::OutputError::diskFull: cause = say("磁盘空间不足", "the disk is full"); break;
        case sys::OutputError::fileTooLarge:
            cause = say("文件已达到系统允许本程序写出的最大大小", "the file has reached the largest size the system allows");
            break;
        case sys::OutputError::readerGone: cause = say("读取端已关闭", "the reader has gone"); break;
        case sys::OutputError::none:
        case sys::OutputError::other: cause = say("系统错误", "a system error"); break;
    }
    return say("无法写出到标准输出：", "cannot write to standard output: ") + cause;
}

// The Chinese text comes from badOffsetMessage and the English one is written here;
// CliHost::reportBadOffset prints it once for each skipped entry.
std::string badOffset() {
    return say(badOffsetMessage, "an offset in the patch table is below 1; that entry was skipped");
}

// inspect's first line is never translated and uses the letter x, so scripts can read it and feed
// the resolution to --resolution: "build 5 1366x768", or "mix 5 1366x768 3 1280x800". It
// dereferences buildOf for build and mix, and mixedWith for mix, so both must be set for those
// kinds.
std::string inspectKind(const FileClassification& kind) {
    switch (inspectKindOf(kind)) {
        case InspectKind::tooShort: return "short\n";
        case InspectKind::original: return "original\n";
        case InspectKind::build:
            return "build " + std::to_string(*kind.buildOf) + " " + asciiResolution(*kind.buildOf) + "\n";
        case InspectKind::mix:
            return "mix " + std::to_string(*kind.buildOf) + " " + asciiResolution(*kind.buildOf) + " " +
                   std::to_string(*kind.mixedWith) + " " + asciiResolution(*kind.mixedWith) + "\n";
        case InspectKind::partial: return "partial\n";
    }
    return "partial\n";
}

// The second line is the column row, tab-separated like each inspectLine, with six fields in the
// same order. It is translated, so scripts should read the first line instead.
std::string inspectHeader(const std::string& path, std::size_t size) {
    if (chinese()) {
        return "文件 " + quoted(path) + "：" + number(size) + " 字节\n"
               "序号\t分辨率\t状态\t带有条目\t相符字节\t所需大小\n";
    }
    return "file " + quoted(path) + ": " + number(size) + " bytes\n"
           "index\tresolution\tstate\tentries\tbytes\tneeded size\n";
}

// The state is chosen in this order: too short first, whatever the counts say, then all, then none
// or some by entriesCarried. For example, 3 of 10 entries and 40 of 96 bytes give
// "some\t3/10\t40/96".
std::string inspectLine(const TableCarry& table) {
    std::string state;
    if (table.fileTooShort) {
        state = say("文件太短", "too short");
    } else if (table.all()) {
        state = say("全部带有", "all");
    } else {
        state = table.entriesCarried == 0 ? say("没有", "none") : say("部分带有", "some");
    }
    return std::to_string(table.item) + "\t" + resolution(table.item) + "\t" + state + "\t" +
           number(table.entriesCarried) + "/" + number(table.entries) + "\t" + number(table.bytesPresent) + "/" +
           number(table.bytes) + "\t" + number(table.neededSize) + "\n";
}

// Every kind but partial returns from the switch; partial falls through to the search for the
// closest table below.
std::string inspectVerdict(const FileClassification& kind) {
    const bool zh = chinese();
    switch (inspectKindOf(kind)) {
        case InspectKind::tooShort: {
            // 0 marks that no size has been seen yet, so the first table always sets shortest.
            // Tables needing 4096 and 2048 bytes give 2048.
            std::size_t shortest = 0;
            for (const TableCarry& table : kind.tables) {
                if (shortest == 0 || table.neededSize < shortest) shortest = table.neededSize;
            }
            return zh ? "结论：文件比每个补丁表所需的都短（最短的也需要 " + number(shortest) + " 字节），不是游戏的 c3.exe\n"
                      : "verdict: shorter than every table needs (the least is " + number(shortest) +
                            " bytes); not the game's c3.exe\n";
        }
        case InspectKind::original:
            return zh ? "结论：原版，不带任何一条完整的补丁条目\n"
                      : "verdict: an original; it carries no whole patch entry of any table\n";
        case InspectKind::build:
            return zh ? "结论：这是 " + resolution(*kind.buildOf) + " 的宽屏版\n"
                      : "verdict: the " + resolution(*kind.buildOf) + " build\n";
        case InspectKind::mix:
            return zh ? "结论：" + resolution(*kind.buildOf) + " 的宽屏版，但还留有 " + resolution(*kind.mixedWith) +
                            " 宽屏版的补丁：两种分辨率混在一起，请用原版的 c3.exe 重新生成\n"
                      : "verdict: a " + resolution(*kind.buildOf) + " build with patches of the " +
                            resolution(*kind.mixedWith) +
                            " build left in it: the two are mixed; make a new build from the original c3.exe\n";
        case InspectKind::partial: break;
    }
    // By share of entries, not by count: tables differ in length.
    const TableCarry* closest = nullptr;
    for (const TableCarry& table : kind.tables) {
        if (table.entriesCarried == 0) continue;
        // Shares are compared by cross-multiplying instead of dividing: 3/4 beats 5/10 because
        // 3*10 = 30 > 5*4 = 20. Only a strictly larger share replaces the current one, so on a tie
        // the earlier table stays, and tables that carry nothing were skipped above.
        if (closest == nullptr || table.entriesCarried * closest->entries > closest->entriesCarried * table.entries) {
            closest = &table;
        }
    }
    // When no table carries any entry, the verdict names no closest build.
    if (closest == nullptr) return say("结论：不是完整的宽屏版\n", "verdict: no complete build\n");
    // The carried entries of the closest table over its total, for example "3/4".
    const std::string share = number(closest->entriesCarried) + "/" + number(closest->entries);
    return zh ? "结论：不是完整的宽屏版，只带有部分补丁条目；最接近 " + resolution(closest->item) + "：带有 " + share +
                    " 条\n"
              : "verdict: no complete build, it carries some patch entries only; closest is " +
                    resolution(closest->item) + ": " + share + " entries\n";
}

namespace {

// A link named in a refusal: "a → b", and its owner where known.
std::string linkNamed(const sys::RefusedLink& link) {
    // The path and its target are each quoted and joined by an arrow; the owner is added on its
    // own through ownerNamed.
    return quoted(link.path) + " → " + quoted(link.pointsTo);
}

std::string ownerNamed(const sys::RefusedLink& link) { return ownerInBrackets(link.owner); }

// Why a link was not followed: one row per LinkRefusal.
std::string refusalOf(const sys::RefusedLink& link) {
    // othersLink breaks out of the switch to the shared text after it, which names the link's
    // owner; every other reason returns its own text. othersMayChange names changedBy, the user
    // who may repoint the link, not the owner.
    const std::string named = linkNamed(link);
    switch (link.why) {
        case sys::LinkRefusal::othersLink: break;
        case sys::LinkRefusal::othersMayChange:
            return say("链接 " + named + " 可由其他用户" + ownerInBrackets(link.changedBy) + "改动它所指向的地方，为安全起见不跟随",
                       "the link " + named + " may be pointed elsewhere by others" + ownerInBrackets(link.changedBy) +
                           "; it is not followed");
        case sys::LinkRefusal::unreadable:
            return say("无法读出链接 " + named + " 的所有者或权限，为安全起见不跟随",
                       "the owner or the rights of the link " + named + " cannot be read; it is not followed");
        case sys::LinkRefusal::onShare:
            return say("链接 " + named + " 位于网络共享上，它通向哪里由服务器决定，不跟随",
                       "the link " + named + " lies on a network share, where the server decides where it leads; "
                       "it is not followed");
        case sys::LinkRefusal::unmappedOwner:
            return say("链接 " + named + " 的所有者在这个用户命名空间中没有映射，为安全起见不跟随",
                       "the owner of the link " + named + " is not mapped in this user namespace; it is not followed");
        case sys::LinkRefusal::unknownKind:
            return say("链接 " + named + " 是本程序不跟随的一种链接（如 WSL 链接或应用执行别名）",
                       "the link " + named + " is of a kind this program does not follow (a WSL link or an app "
                       "execution alias, say)");
        case sys::LinkRefusal::outsideDrives:
            return say("链接 " + named + " 通向所有驱动器之外（如 \\??\\GLOBALROOT、\\Device\\…），不跟随",
                       "the link " + named + " leads outside every drive (\\??\\GLOBALROOT, \\Device\\…); it is not followed");
    }
    return say("链接 " + named + " 属于其他用户" + ownerNamed(link) + "，为安全起见不跟随",
               "the link " + named + " is another user's" + ownerNamed(link) + "; it is not followed");
}

}  // namespace

// A link adds detail only for the four link errors listed; any other error, or no link at all,
// gets the plain cause below. For example, unsafeLink with a link gives the row that refusalOf
// picks for link.why.
std::string causeOf(sys::FileError error, const std::optional<sys::RefusedLink>& link) {
    if (link) {
        switch (error) {
            case sys::FileError::unsafeLink:
            case sys::FileError::unfollowableLink: return refusalOf(*link);
            case sys::FileError::deletedFile:
                return say("链接 " + linkNamed(*link) + " 所代表的文件已被删除，不跟随",
                           "the link " + linkNamed(*link) + " stands for a file that has been deleted; it is not followed");
            case sys::FileError::linkElsewhere:
                return say("链接 " + linkNamed(*link) + " 的文字所指的不是它所代表的文件（可能在另一个挂载命名空间中），不跟随",
                           "the text of the link " + linkNamed(*link) +
                               " leads elsewhere than to the file it stands for (another mount namespace?); it is not followed");
            default: break;
        }
    }
    return causeOf(error);
}

// One text for each FileError; other, and any value not listed, falls through to "an unknown
// system error".
std::string causeOf(sys::FileError error) {
    switch (error) {
        case sys::FileError::none: return say("没有错误", "no error");
        case sys::FileError::notFound:
            return say("文件或它所在的文件夹不存在", "the file, or its folder, does not exist");
        case sys::FileError::isFolder: return say("这是一个文件夹", "it is a folder");
        case sys::FileError::accessDenied:
            return say("没有权限（文件或文件夹受保护）", "permission denied (a protected file or folder)");
        case sys::FileError::inUse:
            return say("文件正被其他程序使用（游戏是否正在运行？）",
                       "the file is in use by another program (is the game running?)");
        case sys::FileError::diskFull: return say("磁盘空间不足", "the disk is full");
        // Uses the same sys::largestFileSizeMiB that help shows. It also mentions memory because
        // main reports a failed allocation with this error.
        case sys::FileError::tooLarge: {
            const std::string limit = std::to_string(sys::largestFileSizeMiB);
            return say("文件太大：上限为 " + limit + " MiB，或内存不足",
                       "the file is too large: the limit is " + limit + " MiB, or memory ran out");
        }
        case sys::FileError::isPipe:
            return say("这是一个管道（FIFO），不是普通文件", "it is a pipe (FIFO), not a regular file");
        case sys::FileError::isDevice: return say("这是一个设备，不是普通文件", "it is a device, not a regular file");
        case sys::FileError::isSocket: return say("这是一个套接字，不是普通文件", "it is a socket, not a regular file");
        case sys::FileError::exists: return say("文件已存在", "the file exists");
        case sys::FileError::nameTooLong:
            return say("名称或路径太长（文件系统通常只允许 255 字节的名称）",
                       "a name or the path is too long (file systems take names of 255 bytes at most)");
        case sys::FileError::linkLoop:
            return say("路径中的符号链接太多（可能成环）", "too many symbolic links on the path (a loop?)");
        case sys::FileError::readOnlyDrive:
            return say("所在的磁盘或文件系统是只读挂载的", "the drive or file system is mounted read-only");
        case sys::FileError::quotaExceeded: return say("磁盘配额已用完", "the disk quota is used up");
        case sys::FileError::mountPoint:
            return say("目标是另一个文件系统的挂载点，无法在原处替换",
                       "the target is a mount point of another file system and cannot be replaced in place");
        case sys::FileError::tooManyLinks:
            return say("链接数已达文件系统的上限", "the file system's limit of links is reached");
        case sys::FileError::unsafeLink:
            return say("路径中有属于其他用户的链接，为安全起见不跟随",
                       "a link on the path is another user's; it is not followed");
        case sys::FileError::targetChanged:
            return say("检查之后，目标文件或它所在的文件夹被换成了别的，未替换任何文件",
                       "the target, or a folder on its path, was swapped for another after it was checked; "
                       "nothing was replaced");
        case sys::FileError::readOnlyFile:
            return say("文件是只读的：要替换它，请先去掉它的只读属性",
                       "the file is read-only: clear its read-only flag to replace it");
        case sys::FileError::protectedFile:
            return say("没有替换这个文件的权限（文件本身的权限不允许）",
                       "permission denied: the file's own rights do not let you replace it");
        case sys::FileError::runningProgram:
            return say("文件正作为程序运行（游戏是否正从它运行？）",
                       "the file is in use as a running program (is the game running from it?)");
        // No owner is known here, so othersFile adds no brackets.
        case sys::FileError::othersFile: return othersFile({});
        case sys::FileError::folderLocked:
            return say("文件夹被设为只可追加或不可更改（chattr +a 或 +i），无法在其中放入文件",
                       "the folder is append-only or immutable (chattr +a or +i): no file can be put in it");
        case sys::FileError::temporaryGone:
            return say("写出用的临时文件在改名之前被其他程序删除了",
                       "the write's temporary file was removed by another program before it took its name");
        case sys::FileError::inputChanged:
            return say("文件在读取期间被改动了", "the file changed while it was read");
        case sys::FileError::deletedFile:
            return say("/proc 中的链接所代表的文件已被删除", "a link of /proc stands for a file that has been deleted");
        case sys::FileError::linkElsewhere:
            return say("/proc 中的链接的文字所指的不是它所代表的文件",
                       "the text of a link of /proc leads elsewhere than to the file it stands for");
        case sys::FileError::namesStream:
            return say("名称中驱动器号之后的冒号指的是文件的数据流，不是文件",
                       "the name names a stream, not a file (a colon after the drive)");
        case sys::FileError::folderMoved:
            return say("路径上的文件夹在使用期间被移动、改名或删除了",
                       "a folder on the path was moved, renamed or removed while it was in use");
        case sys::FileError::unfollowableLink:
            return say("路径中有本程序不跟随的一种链接", "a link on the path is of a kind this program does not follow");
        case sys::FileError::notOnDisk:
            return say("这是内核提供的文件（如 /sys、/proc 中的），不是磁盘上的文件",
                       "it is a file of the kernel (in /sys or /proc, say), not a file on a disk");
        case sys::FileError::systemFolder:
            return say("这是系统自己的文件夹（如 /dev、/proc），不在其中生成文件；请用 --output 指定输出文件",
                       "the folder is one of the system's own (/dev, /proc), where no file is made; give the output "
                       "with --output");
        case sys::FileError::other: break;
    }
    return say("未知的系统错误", "an unknown system error");
}

std::string entryName(ResolutionItem item) {
    // The prompt item is named by its index plus, in brackets, its list text (Chinese) or "the
    // prompt" (English); any other item is named by its list text alone.
    if (item == promptItem) return std::to_string(item) + say("（" + resolution(item) + "）", " (the prompt)");
    return resolution(item);
}

}  // namespace messages
}  // namespace c3ws::cli
