// Whether downloaded bytes are a picture a tile may be: a PNG, JPEG or WebP file by its first bytes. A site that
// answers an error page or garbage with status 200 must not leave it on disk as a tile.
const PNG = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
const JPEG = [0xff, 0xd8, 0xff];
const RIFF = [0x52, 0x49, 0x46, 0x46];
const WEBP = [0x57, 0x45, 0x42, 0x50];

const startsWith = (bytes: Uint8Array, at: number, signature: number[]) =>
  bytes.length >= at + signature.length && signature.every((byte, i) => bytes[at + i] === byte);

export function isTileImage(bytes: Uint8Array): boolean {
  return (
    startsWith(bytes, 0, PNG) ||
    startsWith(bytes, 0, JPEG) ||
    (startsWith(bytes, 0, RIFF) && startsWith(bytes, 8, WEBP))
  );
}
