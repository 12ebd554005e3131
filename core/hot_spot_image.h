// An 8-bit palette image read from a Windows bitmap file whose palette indices identify screen or
// map areas (which hot spot lies under this pixel). Rows are kept bottom-up as in the file.
#pragma once

class FileManagerInterface;

class HotSpotImage {
public:
    unsigned char* pixels;  // owned; null when not loaded
    int width;
    int height;
    int stride;  // the width rounded up to a multiple of 4

    HotSpotImage() { Clear(); }
    ~HotSpotImage() { Free(); }
    HotSpotImage(const HotSpotImage&) = delete;
    HotSpotImage& operator=(const HotSpotImage&) = delete;

    // Forgets the pixels (construction).
    void Clear();
    void Free();
    // Reads the file through FMG; false (with a trace, not loaded) for a file that cannot be read,
    // is not 8-bit, has a width or height below 1, or holds fewer pixel bytes than its size says.
    bool Load(const char* fileName);
    // The palette index at column x, row y counted from the top; -1 when not loaded or outside.
    int GetPixel(int x, int y) const;

private:
    bool _ReadPixels(FileManagerInterface* files, int handle, const char* fileName);
};
