#include "simulator/tools/basicrun.h"

#include "simulator/engine/hexloader.h"

#include <algorithm>

namespace lurvex {

namespace {

int byteat(const Simulator& s, int address)
{
    return s.regfile[static_cast<size_t>(s.tables.regmap[static_cast<size_t>(address)])];
}

int readvalue(const Simulator& s, const BasicVariable& v)
{
    const int low = byteat(s, v.address);
    if (v.type == BasicVarType::Word) return low + 256 * byteat(s, v.address + 1);
    if (v.type == BasicVarType::Bit) return (low >> v.bit) & 1;
    return low;
}

}  // namespace

void BasicRun::setvalue(std::string_view name, int value)
{
    for (const BasicValue& v : values) {
        if (v.variable.name != name) continue;
        auto& regs = sim->regfile;
        const auto& map = sim->tables.regmap;
        int& low = regs[static_cast<size_t>(map[static_cast<size_t>(v.variable.address)])];
        if (v.variable.type == BasicVarType::Bit) {
            low = (low & ~(1 << v.variable.bit)) | ((value & 1) << v.variable.bit);
        } else {
            low = value & 0xFF;
            if (v.variable.type == BasicVarType::Word)
                regs[static_cast<size_t>(map[static_cast<size_t>(v.variable.address + 1)])] = (value >> 8) & 0xFF;
        }
    }
}

int BasicRun::value(std::string_view name) const
{
    for (const BasicValue& v : values)
        if (v.variable.name == name) return v.value;
    return -1;
}

int basicmodelindex(std::string_view name)
{
    for (int m = 0; m < modelcount; ++m)
        if (modelfilename(mcumodels[static_cast<size_t>(m)].name) == modelfilename(name)) return m;
    return -1;
}

void restartbasic(BasicRun& run, int64_t maxsteps)
{
    Simulator& s = *run.sim;
    s.pcreg = 0;
    s.stoprequest = false;
    run.outcome = BasicRun::Outcome::NotFinished;
    for (int64_t step = 0; step <= maxsteps && !s.stoprequest; ++step) {
        if (s.pcreg == run.endaddress) {
            run.outcome = BasicRun::Outcome::Finished;
            break;
        }
        if (step < maxsteps) s.executestep();
    }
    run.message = run.outcome == BasicRun::Outcome::Finished ? "" : "the program did not reach its final self-jump";
    run.values.clear();
    for (const BasicVariable& v : run.compiled.variables) run.values.push_back({v, readvalue(s, v)});
}

BasicRun runbasic(std::string_view text, const BasicRunSetup& setup)
{
    BasicRun run;
    run.sim = std::make_unique<Simulator>();
    Simulator& s = *run.sim;
    s.apppath = setup.modelsfolder;
    s.mcumodel = setup.mcumodel;
    if (CfgResult r = s.setupmodel(); r.status != CfgStatus::Ok) {
        run.message = r.message;
        return run;
    }
    s.clockfreq = static_cast<float>(setup.clockmhz);
    s.eewritetime = setup.eewritetime;
    const std::string name = modelfilename(s.model().name);

    // Compile as the editor does: the whole text formatted first.
    const BasicSymbolLoad symbols = loadbasicsymbols(s.tables.cfgsection3, name);
    const BasicModel model{setup.mcumodel, s.tables.gpraddrs, symbols.symbols};
    run.compiled = compile(formatbasictext(text, symbols.keywords), model, setup.clockmhz);
    if (!run.compiled.ok) {
        run.outcome = BasicRun::Outcome::CompileError;
        run.message = run.compiled.message();
        return run;
    }

    run.assembled =
        assemble(run.compiled.assembler, loadasmsymbols(s.tables.cfgsection2, name).symbols, s.configword, {}, s.progsize);
    if (run.assembled.errors != 0) {
        run.outcome = BasicRun::Outcome::AssemblyError;
        for (const AsmLine& l : run.assembled.lines)
            if (l.iserror) run.message += l.text + ": " + l.errortext + "\n";
        return run;
    }

    // The final self-jump: the label on the line after "; End".
    const std::vector<std::string> lines = splitsourcelines(run.compiled.assembler);
    const auto end = std::find(lines.begin(), lines.end(), "; End");
    if (end != lines.end() && end + 1 != lines.end()) {
        std::string label = (end + 1)->substr(0, (end + 1)->find(':'));
        for (const AsmLine& l : run.assembled.lines)
            if (l.label == label) run.endaddress = l.address;
    }

    s.clean();
    std::fill(s.progmem.begin(), s.progmem.end(), 0);
    const HexLoadResult loaded = readhexrecords(run.assembled.hex, s.progmem, s.progsize);
    if (!loaded.ok() || run.endaddress < 0) {
        run.message = loaded.ok() ? "no final self-jump in the output" : loaded.message;
        return run;
    }
    s.proglength = loaded.proglength;

    restartbasic(run, setup.maxsteps);
    return run;
}

}  // namespace lurvex
