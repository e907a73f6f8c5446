#include "programmer/hardware/commands/crd_upload.h"
#include "programmer/hardware/commands/worker_runner.h"

#include "platform/services.h"
#include "programmer/lang/card_texts.h"
#include "programmer/lang/lang.h"

namespace brennik {

std::string CardErrorMessage(const CardResult& result) { return Say(kCardFailed) + "\r" + result.PortMessage; }

std::string CrdUploadMessage(const CardResult& result)
{
    switch (result.Outcome) {
    case CardOutcome::Complete:
    case CardOutcome::Cancelled:
        return "";
    case CardOutcome::ResetFailed:
        return LangText(69);
    case CardOutcome::NoReply:
        return LangText(135);
    case CardOutcome::CardError:
        return CardErrorMessage(result);
    case CardOutcome::Refused:
        return LangText(98);
    case CardOutcome::BadFile:
        return LangText(128) + "\r" + result.PortMessage;
    case CardOutcome::PortFailed:
        return LangText(86) + result.PortMessage;
    }
    return "";
}

CardResult RunCrdUpload(const SmartcardOptions& options, const std::vector<std::string>& lines,
                        CommandProgress& progress, const std::function<void()>& waitMessages)
{
    const CrdParse parse = ParseCrd(lines);
    if (!parse.ok()) {
        CardResult bad;
        bad.Outcome = CardOutcome::BadFile;
        bad.PortMessage = parse.Error;
        platform::showError(CrdUploadMessage(bad));
        return bad;
    }

    // The bar is busy until the card has answered, then counts commands;
    // the upload runs on a worker, which reaches the window through
    // hand-overs.
    class Ui final : public CardUi {
    public:
        Ui(CommandProgress& p, int commands) : progress_(p), commands_(commands) {}
        void SetPosition(int position) override
        {
            progress_.RunAndWait([&] { progress_.SetPosition(position); });
        }
        bool Cancelled() override { return progress_.Cancelled().load(); }
        void CardReset() override
        {
            progress_.RunAndWait([this] {
                progress_.SetLabel(Say(kCrdProgramming));
                progress_.SetRange(commands_);
                progress_.SetPosition(0);
                progress_.Repaint();
            });
        }

    private:
        CommandProgress& progress_;
        int commands_;
    } ui(progress, int(parse.Commands.size()));

    progress.Cancelled().store(false);
    progress.SetLabel(LangText(66));
    progress.SetBusy();
    progress.Show();
    progress.Repaint();
    CardResult result;
    RunServed(progress, waitMessages, [&](const HardwareContext&) { result = UploadCrd(options, parse.Commands, ui); });
    progress.Hide();
    progress.SetPosition(0);
    if (const std::string text = CrdUploadMessage(result); !text.empty()) platform::showError(text);
    return result;
}

}  // namespace brennik
