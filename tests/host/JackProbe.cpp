// A JACK client that checks another client processes audio: it finds the client's ports, plays a short
// tone burst into its first two inputs, records its first two outputs, and passes when the output rings on
// well after the burst has stopped, which only a reverb does (a dry pass or a muted input would not).
//   halcyra_jack_probe CLIENT_NAME
// Exit status 0 when the client reverberated the burst, 1 when it did not, 2 when it was not there.

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr double burstStartSeconds = 0.2, burstSeconds = 0.1, recordSeconds = 1.5;
/// Where the tail is measured, after the burst's end.
constexpr double tailFromSeconds = 0.15, tailToSeconds = 0.65;
/// A dry pass stops dead at the burst's end; the reverb's tail at the defaults stays far above this.
constexpr double tailThresholdDecibels = -70.0;

struct Probe
{
    jack_port_t* outputs[2] {};
    jack_port_t* inputs[2] {};
    std::vector<float> recorded[2];
    std::size_t burstStart = 0, burstEnd = 0;
    double phaseStep = 0.0; ///< of the burst's 440 Hz tone
    std::atomic<std::size_t> frame { 0 };
};

int process (jack_nframes_t frames, void* arg)
{
    auto& probe = *static_cast<Probe*> (arg);
    const auto start = probe.frame.load();

    for (int channel = 0; channel < 2; ++channel)
    {
        auto* out = static_cast<float*> (jack_port_get_buffer (probe.outputs[channel], frames));
        const auto* in = static_cast<const float*> (jack_port_get_buffer (probe.inputs[channel], frames));

        for (jack_nframes_t i = 0; i < frames; ++i)
        {
            const auto t = start + i;
            const bool inBurst = t >= probe.burstStart && t < probe.burstEnd;
            out[i] = inBurst ? 0.5f * static_cast<float> (std::sin (probe.phaseStep * static_cast<double> (t))) : 0.0f;

            if (t < probe.recorded[channel].size())
                probe.recorded[channel][t] = in[i];
        }
    }

    probe.frame.store (start + frames);
    return 0;
}

double rmsDecibels (const std::vector<float>& samples, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (auto i = from; i < to; ++i)
        sum += static_cast<double> (samples[i]) * samples[i];
    const auto rms = std::sqrt (sum / static_cast<double> (std::max<std::size_t> (1, to - from)));
    return rms > 0.0 ? 20.0 * std::log10 (rms) : -400.0;
}

/// The client's audio ports of one direction, in JACK's order; empty while it has none.
std::vector<std::string> portsOf (jack_client_t* client, const std::string& name, unsigned long direction)
{
    std::vector<std::string> names;
    const auto pattern = "^" + name + ":";
    if (const char** ports = jack_get_ports (client, pattern.c_str(), JACK_DEFAULT_AUDIO_TYPE, direction))
    {
        for (auto** port = ports; *port != nullptr; ++port)
            names.emplace_back (*port);
        jack_free (ports);
    }
    return names;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fputs ("usage: halcyra_jack_probe CLIENT_NAME\n", stderr);
        return 2;
    }
    const std::string target = argv[1];

    jack_client_t* client = nullptr;
    for (int attempt = 0; attempt < 100 && client == nullptr; ++attempt)
    {
        client = jack_client_open ("halcyra-probe", JackNoStartServer, nullptr);
        if (client == nullptr)
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }
    if (client == nullptr)
    {
        std::fputs ("JackProbe: no JACK server\n", stderr);
        return 2;
    }

    std::vector<std::string> targetInputs, targetOutputs;
    for (int attempt = 0; attempt < 100 && (targetInputs.size() < 2 || targetOutputs.size() < 2); ++attempt)
    {
        targetInputs = portsOf (client, target, JackPortIsInput);
        targetOutputs = portsOf (client, target, JackPortIsOutput);
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }
    if (targetInputs.size() < 2 || targetOutputs.size() < 2)
    {
        std::fprintf (stderr, "JackProbe: no JACK client '%s' with two audio inputs and outputs\n", target.c_str());
        jack_client_close (client);
        return 2;
    }

    Probe probe;
    const auto sampleRate = static_cast<double> (jack_get_sample_rate (client));
    probe.burstStart = static_cast<std::size_t> (burstStartSeconds * sampleRate);
    probe.burstEnd = probe.burstStart + static_cast<std::size_t> (burstSeconds * sampleRate);
    probe.phaseStep = 2.0 * 3.14159265358979323846 * 440.0 / sampleRate;
    for (auto& channel : probe.recorded)
        channel.assign (static_cast<std::size_t> (recordSeconds * sampleRate), 0.0f);

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto suffix = std::to_string (channel + 1);
        probe.outputs[channel] = jack_port_register (client, ("out_" + suffix).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        probe.inputs[channel] = jack_port_register (client, ("in_" + suffix).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    }
    jack_set_process_callback (client, process, &probe);
    jack_activate (client);

    for (int channel = 0; channel < 2; ++channel)
    {
        jack_connect (client, jack_port_name (probe.outputs[channel]), targetInputs[(std::size_t) channel].c_str());
        jack_connect (client, targetOutputs[(std::size_t) channel].c_str(), jack_port_name (probe.inputs[channel]));
    }

    while (probe.frame.load() < probe.recorded[0].size())
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    jack_deactivate (client);
    jack_client_close (client);

    const auto at = [&] (double seconds) { return probe.burstEnd + static_cast<std::size_t> (seconds * sampleRate); };
    const auto burstLevel = std::max (rmsDecibels (probe.recorded[0], probe.burstStart, probe.burstEnd),
                                      rmsDecibels (probe.recorded[1], probe.burstStart, probe.burstEnd));
    const auto tailLevel = std::max (rmsDecibels (probe.recorded[0], at (tailFromSeconds), at (tailToSeconds)),
                                     rmsDecibels (probe.recorded[1], at (tailFromSeconds), at (tailToSeconds)));

    std::printf ("JackProbe: '%s' at %.0f Hz: %.1f dBFS during the burst, %.1f dBFS %.0f to %.0f ms after it\n",
                 target.c_str(), sampleRate, burstLevel, tailLevel, tailFromSeconds * 1000.0, tailToSeconds * 1000.0);
    return tailLevel > tailThresholdDecibels ? 0 : 1;
}
