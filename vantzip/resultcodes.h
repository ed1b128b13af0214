#pragma once
// The result codes DZIP and DUNZIP return, and the texts that go with them.

#include <string>

namespace vantzip {

// DZIP
constexpr int kZipOk = 0;
constexpr int kZipBusy = 1;
constexpr int kZipUnexpectedEnd = 2;
constexpr int kZipStructure = 3;
constexpr int kZipMemory = 4;
constexpr int kZipLogic = 5;
constexpr int kZipCommentFormat = 7;
constexpr int kZipCancelled = 9;
constexpr int kZipTempFile = 10;
constexpr int kZipReadFailure = 11;
constexpr int kZipNothingToDo = 12;
constexpr int kZipMissingOrEmpty = 13;
constexpr int kZipWriteFailure = 14;
constexpr int kZipCreateFailure = 15;
constexpr int kZipBadParameters = 16;
constexpr int kZipNotFound = 18;
constexpr int kZipMultiVolumeParameters = 20;
constexpr int kZipMultiVolumeMisuse = 21;

// DUNZIP
constexpr int kUnzipOk = 0;
constexpr int kUnzipUnexpectedEnd = 2;
constexpr int kUnzipStructure = 3;
constexpr int kUnzipMemory = 4;
constexpr int kUnzipFileNotFound = 9;
constexpr int kUnzipNoFiles = 11;
constexpr int kUnzipSameVolume = 12;
constexpr int kUnzipIndexOutOfBounds = 25;
constexpr int kUnzipCreateFailure = 28;
constexpr int kUnzipOpenFailure = 29;
constexpr int kUnzipBadCrc = 39;
constexpr int kUnzipCancelled = 40;
constexpr int kUnzipSkippedEncrypted = 41;
constexpr int kUnzipUnknownMethod = 42;
constexpr int kUnzipBadPassword = 44;
constexpr int kUnzipBusy = 45;
constexpr int kUnzipSyntax = 47;
constexpr int kUnzipOperationCancelled = 48;
constexpr int kUnzipSkipped = 49;
constexpr int kUnzipDiskFull = 50;
constexpr int kUnzipBadAuthCode = 51;  // WinZip AES: the data fails its authentication code

// The text of a result code; empty for codes without one.
std::string ZipResultText(int code);
std::string UnzipResultText(int code);

}  // namespace vantzip
