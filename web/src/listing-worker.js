// The listing worker: the file scanner's listing of a text, made off the
// page's thread so that a long text's listing never holds up typing.
import { Engine } from "./engine.js";

const ready = Engine.load();

self.onmessage = async ({ data }) => {
  const engine = await ready;
  const { listing, messages, rows } = engine.listing(data.bytes);
  self.postMessage({ id: data.id, listing, messages, rows }, [listing.buffer]);
};
