// The chains of the subclassed windows, and the one window procedure that runs
// them. A procedure may attach or detach while a message is being handled (the
// skin is changed from a click, a window is destroyed by what a message did):
// links are then only marked, and the chain is tidied once the outermost
// message returns.
#include "platform/win32/subclass.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace c3ws::ui::win32::subclass {

struct Link {
    Procedure procedure;
    void* data;
    bool detached = false;
};

struct Chain {
    HWND window = nullptr;
    WNDPROC original = nullptr;
    std::vector<Link> links;  // in the order attached; the last one runs first
    int running = 0;          // messages of this window being handled now
    bool destroyed = false;   // WM_NCDESTROY has been handled
};

namespace {

// Only the GUI thread subclasses, and only its own windows.
std::unordered_map<HWND, std::unique_ptr<Chain>> chains;

LRESULT CALLBACK chainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT callBelow(Chain& chain, std::size_t below, UINT message, WPARAM wParam, LPARAM lParam) {
    while (below > 0) {
        --below;
        const Link link = chain.links[below];  // a copy: the vector may grow meanwhile
        if (!link.detached) {
            return link.procedure(chain.window, message, wParam, lParam, link.data, Next(chain, below));
        }
    }
    return CallWindowProcW(chain.original, chain.window, message, wParam, lParam);
}

bool anyDetached(const Chain& chain) {
    return std::any_of(chain.links.begin(), chain.links.end(), [](const Link& link) { return link.detached; });
}

// Called when no message of the window is being handled: drops the marked
// links, and the chain itself when it has ended or has nothing left to run.
void tidy(HWND window) {
    const auto found = chains.find(window);
    if (found == chains.end()) return;
    Chain& chain = *found->second;
    std::erase_if(chain.links, [](const Link& link) { return link.detached; });
    if (chain.destroyed) {
        chains.erase(found);
        return;
    }
    if (!chain.links.empty()) return;
    // Something else put its procedure in front meanwhile: it passes messages
    // to ours, which must stay and hand them on.
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)) != chainProcedure) return;
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(chain.original));
    chains.erase(found);
}

LRESULT CALLBACK chainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto found = chains.find(window);
    if (found == chains.end()) return DefWindowProcW(window, message, wParam, lParam);
    Chain& chain = *found->second;
    ++chain.running;
    const LRESULT result = callBelow(chain, chain.links.size(), message, wParam, lParam);
    --chain.running;
    if (message == WM_NCDESTROY) chain.destroyed = true;
    if (chain.running == 0 && (chain.destroyed || anyDetached(chain))) tidy(window);
    return result;
}

}  // namespace

LRESULT Next::operator()(UINT message, WPARAM wParam, LPARAM lParam) const {
    return callBelow(chain_, below_, message, wParam, lParam);
}

bool attach(HWND window, Procedure procedure, void* data) {
    if (window == nullptr || procedure == nullptr) return false;
    auto& slot = chains[window];
    if (slot == nullptr) {
        auto chain = std::make_unique<Chain>();
        chain->window = window;
        chain->original = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(chainProcedure)));
        if (chain->original == nullptr) {
            chains.erase(window);
            return false;
        }
        slot = std::move(chain);
    }
    // The handle of a window destroyed inside one of its own messages, not
    // yet tidied: that chain is over.
    if (slot->destroyed) return false;
    for (Link& link : slot->links) {
        if (link.procedure == procedure && !link.detached) {
            link.data = data;
            return true;
        }
    }
    slot->links.push_back({procedure, data});
    return true;
}

void detach(HWND window, Procedure procedure) {
    const auto found = chains.find(window);
    if (found == chains.end()) return;
    Chain& chain = *found->second;
    for (Link& link : chain.links) {
        if (link.procedure == procedure) link.detached = true;
    }
    if (chain.running == 0) tidy(window);
}

}  // namespace c3ws::ui::win32::subclass
