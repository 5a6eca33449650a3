// The image-format manager: the process-wide registry of format handlers and the service
// ("ImageLoader") that loads and saves images by file name without knowing their format.
// Handlers are asked in ascending byte order of their descriptions.
#pragma once

#include "Grafik/AbstractFormat.h"
#include "core/GlobalHeapAllocator.h"
#include "core/Service.h"

#include <map>
#include <string>
#include <utility>

class IImageFormatManager : public QV::Service::Service {
public:
    // The description of the first handler that claims the file, or "Unknown".
    virtual std::string GetFormatName(const char* fileName) = 0;
    // The first image a claiming handler loads; the handler is stored in *handler when given.
    virtual QV::Graphic::ImageData* LoadImageData(const char* fileName,
                                                  CAbstractFormatInterface** handler = nullptr) = 0;
    virtual tImageSet* LoadImageSet(const char* fileName, CAbstractFormatInterface** handler = nullptr) = 0;
    // Saved by the first handler that can store the image's format and succeeds.
    virtual bool SaveImageData(const char* fileName, QV::Graphic::ImageData* image) = 0;
};

class ImageFormatManager : public IImageFormatManager {
public:
    typedef std::map<std::string, CAbstractFormatInterface*, std::less<std::string>,
                     GlobalHeapAllocator<std::pair<const std::string, CAbstractFormatInterface*>>>
        FormatMap;

    // The process-wide manager, made on first use (also during static initialisation).
    static ImageFormatManager* Instance();

    ImageFormatManager() = default;
    ImageFormatManager(const ImageFormatManager&) = delete;
    ImageFormatManager& operator=(const ImageFormatManager&) = delete;

    // Stores the handler under the description; a handler of the same description is replaced.
    void RegisterFormat(const char* description, CAbstractFormatInterface* handler);
    const FormatMap& GetFormats() const { return formats; }

    std::string GetFormatName(const char* fileName) override;
    QV::Graphic::ImageData* LoadImageData(const char* fileName, CAbstractFormatInterface** handler = nullptr) override;
    tImageSet* LoadImageSet(const char* fileName, CAbstractFormatInterface** handler = nullptr) override;
    bool SaveImageData(const char* fileName, QV::Graphic::ImageData* image) override;

private:
    FormatMap formats;  // not owned: the handlers are static objects
};
