// The program in the page's address: "#code=" and its UTF-8 bytes in base64url.

const kPrefix = "#code=";
/// Beyond this many characters of address the text is not kept there (a
/// link that long is of no use, and the browser is slow to take it).
export const kMaxFragment = 100_000;

export function encodeFragment(bytes) {
  let binary = "";
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return kPrefix + btoa(binary).replaceAll("+", "-").replaceAll("/", "_").replace(/=+$/, "");
}

/// The text the fragment holds, or null when it holds none.
export function decodeFragment(hash) {
  if (!hash.startsWith(kPrefix)) return null;
  try {
    const binary = atob(hash.slice(kPrefix.length).replaceAll("-", "+").replaceAll("_", "/"));
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return new TextDecoder("utf-8", { ignoreBOM: true }).decode(bytes);
  } catch {
    return null;
  }
}
