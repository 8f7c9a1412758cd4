/*
 * Distinct integer exit codes, zero for success, so callers can tell outcomes apart.
 */
#pragma once
namespace Engine::ExitCode {
inline constexpr int Ok = 0, Lost = 1, Usage = 2, AssetsMissing = 3, NoVideo = 4, BadInput = 5, DataFolderBusy = 6,
                     RunError = 7;
}
