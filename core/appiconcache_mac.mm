#include "appiconcache.h"

#import <AppKit/AppKit.h>
#import <CoreGraphics/CoreGraphics.h>

// The workspace's icons on macOS. Compiled with automatic reference counting
// (-fobjc-arc). The cache asks from any thread: the workspace's iconForFile:
// may be called from any thread, and the image and the drawing context are
// this call's own.

QImage AppIconCache::workspaceIcon(const QString &path)
{
    if (path.isEmpty())
        return genericDocumentIcon();
    @autoreleasepool {
        NSImage *icon = [[NSWorkspace sharedWorkspace] iconForFile:path.toNSString()];
        if (!icon)
            return genericDocumentIcon();
        // The representation that best fits iconSize points at one pixel
        // each, drawn into an image of that size.
        NSRect wanted = NSMakeRect(0, 0, iconSize, iconSize);
        CGImageRef picture = [icon CGImageForProposedRect:&wanted context:nil hints:nil];
        if (!picture)
            return genericDocumentIcon();

        QImage image(iconSize, iconSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        CGColorSpaceRef space = CGColorSpaceCreateWithName(kCGColorSpaceSRGB);
        // QImage::Format_ARGB32_Premultiplied: one 32-bit word per pixel in
        // the machine's byte order, alpha first, colours premultiplied.
        CGContextRef context = CGBitmapContextCreate(image.bits(), size_t(image.width()), size_t(image.height()), 8,
                                                     size_t(image.bytesPerLine()), space,
                                                     CGBitmapInfo(kCGImageAlphaPremultipliedFirst) | CGBitmapInfo(kCGBitmapByteOrder32Host));
        CGColorSpaceRelease(space);
        if (!context)
            return genericDocumentIcon();
        CGContextSetInterpolationQuality(context, kCGInterpolationHigh);
        CGContextDrawImage(context, CGRectMake(0, 0, iconSize, iconSize), picture);
        CGContextRelease(context);
        return image;
    }
}
