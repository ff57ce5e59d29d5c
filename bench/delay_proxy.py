"""A slow line on loopback: forwards 127.0.0.1:PORT to TARGET:PORT for each
PORT given, holding every chunk DELAY_MS/2 in each direction, so that each
round trip takes DELAY_MS longer (connection set-up included: the proxy
connects onwards only after half the delay, and the first bytes come back
after the other half).

Usage: delay_proxy.py DELAY_MS TARGET PORT|FIRST-LAST ...
Prints "READY" once it listens.
"""
import asyncio
import sys


async def pump(reader, writer, delay):
    queue = asyncio.Queue()
    loop = asyncio.get_running_loop()

    async def release():
        while True:
            due, data = await queue.get()
            wait = due - loop.time()
            if wait > 0:
                await asyncio.sleep(wait)
            if data is None:
                break
            writer.write(data)
            await writer.drain()
        try:
            writer.write_eof()
        except (OSError, RuntimeError):
            pass

    task = asyncio.ensure_future(release())
    try:
        while True:
            data = await reader.read(65536)
            if not data:
                break
            queue.put_nowait((loop.time() + delay, data))
    except OSError:
        pass
    queue.put_nowait((loop.time() + delay, None))
    try:
        await task
    except OSError:
        pass


async def main():
    delay = float(sys.argv[1]) / 2000.0
    target = sys.argv[2]
    ports = []
    for arg in sys.argv[3:]:
        if "-" in arg:
            first, last = map(int, arg.split("-"))
            ports.extend(range(first, last + 1))
        else:
            ports.append(int(arg))

    def handler(port):
        async def handle(client_reader, client_writer):
            await asyncio.sleep(delay)
            try:
                server_reader, server_writer = await asyncio.open_connection(target, port)
            except OSError:
                client_writer.close()
                return
            await asyncio.gather(pump(client_reader, server_writer, delay),
                                 pump(server_reader, client_writer, delay))
            client_writer.close()
            server_writer.close()
        return handle

    for port in ports:
        await asyncio.start_server(handler(port), "127.0.0.1", port)
    print("READY", flush=True)
    await asyncio.Event().wait()


if __name__ == "__main__":
    asyncio.run(main())
