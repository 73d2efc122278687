#include "driver/startup/driver_state.h"

#include "common/settings/param_file.h"

namespace quon {

void DriverState::setPort(const std::string& value) { port_ = value.size() <= 3 ? "com" + value : value; }

bool DriverState::onLine() const { return StatBox == "On-Line"; }

Status readParamsInto(DriverState& s, const std::filesystem::path& paramFile, ParamScope scope) {
    // Start from what the window holds, so keys the file lacks keep their values.
    DriverParams p;
    // A read value is a trimmed line's rest, so it never ends in a blank:
    // this one tells that the file had no "com" line.
    const std::string noComLine = " ";
    p.com = noComLine;
    p.fin = s.FileIn;
    p.sup = s.SupressError_;
    p.dos = s.Dos_;
    p.AJE = s.AbortJobOnError_;
    p.FSx = s.FileNameSuffix_;
    p.Glo = s.GetLogo_;
    p.autostart = s.Autostart_;
    p.Elo = s.Elot_;
    p.Sst = std::to_string(s.SignStCh_);
    p.Sen = std::to_string(s.SignEndCh_);
    p.PrN = s.OutPrnNet_;
    p.Upr = s.UsePr_;
    p.IdT = s.IdTxt_;
    p.Sep = s.TxtSeperator_;
    p.cnv437 = s.Cnv2437_;
    p.BuP = s.BackupPath_;
    p.BuZ = s.BackupCreateWZ_;
    p.BuD = s.BackupCreateDel_;
    p.SiF = s.SignFlag_;
    p.SIN = s.SignLinesMode;
    p.FTP = s.FtpUse_;
    p.FTI = std::to_string(s.FtpInterval_);

    Status status = ReadParamFile(paramFile, p);

    // Every "com" line sets the port, an empty one too ("com"); without one
    // the port stays as it was.
    if (p.com != noComLine) s.setPort(p.com);
    s.FileIn = p.fin;
    s.SupressError_ = p.sup;
    s.Dos_ = p.dos;
    s.AbortJobOnError_ = p.AJE;
    s.FileNameSuffix_ = p.FSx;
    s.GetLogo_ = p.Glo;
    s.Elot_ = p.Elo;
    s.SignStCh_ = numericValue(p.Sst);
    s.SignEndCh_ = numericValue(p.Sen);
    s.OutPrnNet_ = p.PrN;
    s.UsePr_ = p.Upr;
    s.IdTxt_ = p.IdT;
    s.TxtSeperator_ = p.Sep;
    s.Cnv2437_ = p.cnv437;
    s.BackupPath_ = p.BuP;
    s.BackupCreateWZ_ = p.BuZ;
    s.BackupCreateDel_ = p.BuD;
    s.FtpUse_ = p.FTP;
    s.FtpInterval_ = numericValue(p.FTI);
    if (scope != ParamScope::FirstRead) s.Autostart_ = p.autostart;
    if (scope == ParamScope::Activation) {
        s.SignFlag_ = p.SiF;
        s.SignLinesMode = p.SIN;
    }
    return status;
}

}  // namespace quon
