#pragma once
// Writes string values into the per-machine registry file. Only the installation tool uses
// this: the program reads the per-machine scope and never writes it.
#include <string>

#include "Registry.h"

// The per-machine file named by the environment ($SARNIX_MACHINE_REGISTRY, else
// "/etc/sarnix/machine.reg").
std::string MachineRegistryFile();

// Sets `name` under `keyPath` (a leading '\' is optional) in `file` to the string `value`,
// creating the key, the file and its folder when missing; other keys and values keep their
// text. The file is replaced atomically. A file that cannot be read whole or holds unreadable
// lines is left byte for byte as it was. Raises ERegistryException saying why it failed.
void WriteMachineRegistryString(const std::string& file, const std::string& keyPath, const std::string& name,
                                const std::string& value);
