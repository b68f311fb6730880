// What a face carries in base64 (a WebAssembly module, the reference picture deflated), turned
// back into bytes: one decoder for the experiment's faces and the threshold page alike, and for
// the threshold page's worker, which runs the script this is part of.

function tintmeterBytes(base64) {
  if (typeof Uint8Array.fromBase64 === "function") return Uint8Array.fromBase64(base64);
  const binary = atob(base64);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

async function tintmeterInflate(base64) {
  const stream = new Blob([tintmeterBytes(base64)]).stream()
    .pipeThrough(new DecompressionStream("deflate-raw"));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}
