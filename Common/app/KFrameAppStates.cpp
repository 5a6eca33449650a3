// State requests by name from the global queue: "App.ChangeState", "App.PushState",
// "App.PopState" with an optional parameter list Name(key=value, ...), and "App.ShutDown".
#include "app/KFrameApp.h"

#include "core/CloneFactory.h"
#include "core/Log.h"
#include "text/SplitString.h"

namespace {

typedef IGameState<KRenderer>::ParamMap ParamMap;

// Cuts the text at its first '(' and adds the key=value pieces up to the first ')' after it.
std::string ParseRequest(const std::string& text, ParamMap& params)
{
    // "Menu(level=2, mode=hard)" gives the name "Menu" and the params level=2 and mode=hard;
    // pieces without '=' are dropped, and a '(' with no ')' still cuts the name.
    size_t open = text.find('(');
    if (open == std::string::npos)
        return text;
    size_t close = text.find(')', open);
    if (close != std::string::npos && close > open) {
        std::list<std::string> pieces;
        SplitString(text.substr(open + 1, close - open - 1), ',', pieces);
        for (const std::string& piece : pieces) {
            std::string trimmed = TrimString(piece, ' ');
            size_t equals = trimmed.find('=');
            if (equals != std::string::npos)
                params[trimmed.substr(0, equals)] = trimmed.substr(equals + 1);
        }
    }
    return text.substr(0, open);
}

}  // namespace

template <typename Apply>
void CKFrameApp::CarryOutRequest(const tGlobalEvent& event, bool push, Apply apply)
{
    // A request needs either a state pointer in param1 or a name in text.
    if (event.param1 == 0 && event.text.empty()) {
        // Neither a state nor a name: nothing to change to.
        LogWarning("KFrameApp: State request without a state or a name");
        return;
    }
    // A non-zero param1 is taken as an already-made state; a push inserts only the keys it lacks,
    // because insert keeps existing values, while a change replaces all of them.
    if (event.param1 != 0) {
        State* state = reinterpret_cast<State*>(event.param1);
        if (push)
            state->params.insert(event.params.begin(), event.params.end());
        else
            state->params = event.params;
        apply(state);
        return;
    }
    ParamMap params = event.params;
    // Params written in the text are assigned after the event's own, so on the same key the text's
    // value wins.
    std::string name = ParseRequest(event.text, params);
    ICloneAble* made = CCloneFactory::Instance()->Create(name);
    State* state = dynamic_cast<State*>(made);
    // A made object that is not a State is deleted; the change warning names the full text, and
    // the push warning names only the parsed name.
    if (!state) {
        delete made;
        if (push)
            LogWarning("KFrameApp: Trying to push unregistered state %s", name.c_str());
        else
            LogWarning("KFrameApp: Trying to change to unregistered state %s", event.text.c_str());
        return;
    }
    state->params = params;
    apply(state);
}

void CKFrameApp::OnEvent(const tGlobalEvent& event)
{
    if (event.id == changeStateId) {
        CarryOutRequest(event, false, [this](State* state) { ChangeState(state); });
    } else if (event.id == pushStateId) {
        CarryOutRequest(event, true, [this](State* state) { PushState(state); });
    } else if (event.id == popStateId) {
        // A pop takes the event's params plus, when only a name was given, the params in its text;
        // the name itself is not used.
        ParamMap params = event.params;
        if (event.param1 == 0 && !event.text.empty())
            ParseRequest(event.text, params);
        PopStateWithParams(params);
    } else if (event.id == shutDownId) {
        // param1 carries the exit code.
        ShutDown(static_cast<int>(event.param1));
    }
}
