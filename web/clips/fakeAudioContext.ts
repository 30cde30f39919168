// A Web Audio context that records the nodes made on it, what they connect to and when they start.
export class FakeParam {
  value = 1;
  readonly events: [value: number, time: number][] = [];
  setValueAtTime(value: number, time: number) {
    this.events.push([value, time]);
    return this;
  }
}

export class FakeNode {
  readonly outputs: FakeNode[] = [];
  constructor(readonly kind: string) {}
  connect(target: FakeNode) {
    this.outputs.push(target);
    return target;
  }
}

export class FakeGain extends FakeNode {
  readonly gain = new FakeParam();
  constructor() {
    super('gain');
  }
}

export class FakeScheduled extends FakeNode {
  started?: { when: number; offset?: number; duration?: number };
  stopped?: number;
  start(when: number, offset?: number, duration?: number) {
    this.started = { when, offset, duration };
  }
  stop(when: number) {
    this.stopped = when;
  }
}

export class FakeBufferSource extends FakeScheduled {
  buffer: { name: string } | null = null;
  readonly playbackRate = new FakeParam();
  constructor() {
    super('buffer');
  }
}

export class FakeOscillator extends FakeScheduled {
  readonly frequency = new FakeParam();
  constructor() {
    super('oscillator');
  }
}

export class FakeAudioContext {
  readonly destination = new FakeNode('destination');
  readonly made: FakeNode[] = [];
  constructor(public currentTime = 0) {}
  private make<T extends FakeNode>(node: T): T {
    this.made.push(node);
    return node;
  }
  createGain = () => this.make(new FakeGain());
  createBufferSource = () => this.make(new FakeBufferSource());
  createOscillator = () => this.make(new FakeOscillator());
  // The master gain is the first node, the one every track gain feeds.
  get master() {
    return this.made[0] as FakeGain;
  }
  /** The buffer sources that were started: their buffer, rate, times and the gain they play through. */
  played() {
    return this.made
      .filter((node): node is FakeBufferSource => node instanceof FakeBufferSource && !!node.started)
      .map((node) => ({
        buffer: node.buffer?.name,
        rate: node.playbackRate.value,
        ...node.started,
        through: node.outputs[0] as FakeGain,
      }));
  }
  bleeps() {
    return this.made
      .filter((node): node is FakeOscillator => node instanceof FakeOscillator)
      .map((node) => {
        const level = node.outputs[0] as FakeGain;
        return {
          hz: node.frequency.value,
          from: node.started?.when,
          to: node.stopped,
          level: level.gain.value,
          direct: level.outputs[0] === this.destination,
        };
      });
  }
}
