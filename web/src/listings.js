// Where listings are made: in a worker where the page may start one, on the
// page's own thread where it may not (the page opened from its folder).

export class Listings {
  constructor(engine) {
    this.engine = engine;
    this.waiting = new Map();
    this.next = 0;
    this.worker = null;
    if (location.protocol === "file:") return;
    this.worker = new Worker("listing-worker.js");
    this.worker.onmessage = ({ data }) => {
      const resolve = this.waiting.get(data.id);
      this.waiting.delete(data.id);
      resolve?.(data);
    };
  }

  /// The listing of the bytes of a text as saved: {listing, messages, rows}.
  make(bytes) {
    if (!this.worker) return Promise.resolve(this.engine.listing(bytes));
    const id = this.next++;
    return new Promise((resolve) => {
      this.waiting.set(id, resolve);
      this.worker.postMessage({ id, bytes }, [bytes.buffer]);
    });
  }
}
