// SPDX-License-Identifier: GPL-3.0-or-later
// The store floor: the least a program does to put the records of .smi files into a phone
// through libgammu, without a check or a report: each record's PDU decoded by gammu and
// added, all in one connection. bench/store.py holds pelmora-cli store against it.
#include <gammu.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: pelmora-store-floor GAMMURC FILE.smi...\n");
        return 2;
    }
    GSM_StateMachine* machine = GSM_AllocStateMachine();
    INI_Section* config = nullptr;
    if (GSM_FindGammuRC(&config, argv[1]) != ERR_NONE ||
        GSM_ReadConfig(config, GSM_GetConfig(machine, 0), 0) != ERR_NONE) {
        return 1;
    }
    GSM_SetConfigNum(machine, 1);
    if (GSM_InitConnection(machine, 1) != ERR_NONE) {
        return 1;
    }
    int status = 0;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::string file{std::istreambuf_iterator<char>(in), {}};
        for (const std::size_t r : {16U, 192U, 368U}) {
            const auto length = static_cast<unsigned char>(file.at(r + 24));
            GSM_SMSMessage sms{};
            GSM_SetDefaultSMSData(&sms);
            size_t end = 0;
            const auto* pdu = reinterpret_cast<const unsigned char*>(file.data() + r + 1);
            if (GSM_DecodePDUFrame(nullptr, &sms, pdu, 24 + length, &end, TRUE) != ERR_NONE) {
                return 1;
            }
            sms.Folder = 1;
            sms.InboxFolder = TRUE;
            sms.State = SMS_Read;
            sms.Location = 0;
            status |= GSM_AddSMS(machine, &sms) == ERR_NONE ? 0 : 1;
        }
    }
    GSM_TerminateConnection(machine);
    INI_Free(config);
    GSM_FreeStateMachine(machine);
    return status;
}
