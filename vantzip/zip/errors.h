#pragma once
// What can go wrong in the ZIP library; the DZIP/DUNZIP layer maps these onto result codes.

namespace vantzip::zip {

enum class ZipError {
    None,
    Open,          // the archive cannot be opened
    Truncated,     // data ends before a structure does
    Structure,     // no valid end record, bad signatures, inconsistent fields
    Overlap,       // entry data runs into another entry or the central directory
    SizeMismatch,  // data decodes to more or less than its declared size
    BadCrc,
    BadPassword,  // encrypted and no password, or the check byte does not match
    BadAuthCode,  // AES: the authentication code does not match (altered or damaged data)
    UnsupportedMethod,
    Read,   // an input file cannot be read (or changed while being read)
    Write,  // writing failed
    DiskFull,
    Cancelled,
    Memory,
    MultiVolume,  // the archive spans disks that this input does not hold
};

}  // namespace vantzip::zip
